// orbitweave-explore's window: the explorer (explore/explorer.h) on an SDL
// canvas (platform/sdl/canvas/rgb_canvas.h), its pictures painted by
// ExplorerPainter, a status line along the bottom and the keys on F1.
//
//   ExploreOptions options;                  // read_explore_options
//   return run_explore_window(options, {window_icon_64, window_icon_size});   // 0 when closed, 1 without a display
//
// Each change is painted in the frame after it, up to a frame's worth of
// points (about 10^6); a larger figure fills over the frames after that.
// S saves the picture (the screen view as the render tool's 640 x 480
// screen, the others at the window's size) with the command that draws it
// inside; C puts that command on the clipboard.
#pragma once

#include <cstdint>

#include "explore/explore_options.h"

namespace orbitweave {

// The window's icon: size x size pixels 0xAARRGGBB, which the program that
// owns the icon hands over.
struct ExploreIcon {
  const std::uint32_t* argb = nullptr;
  int size = 0;
};

int run_explore_window(const ExploreOptions& options, ExploreIcon icon);

}  // namespace orbitweave
