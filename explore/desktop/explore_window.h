// orbitweave-explore's window: the explorer (explore/explorer.h) on an SDL
// canvas (platform/sdl/canvas/rgb_canvas.h), its pictures painted by
// ExplorerPainter, a status line along the bottom and the keys on F1.
//
//   ExploreOptions options;                  // read_explore_options
//   return run_explore_window(options, {window_icon_64, window_icon_size}, write_svg);   // 0 when closed, 1 without a display
//
// Each change is painted in the frame after it, up to a frame's worth of
// points (about 10^6); a larger figure fills over the frames after that.
// S saves the picture (the screen view as the render tool's 640 x 480
// screen, the others at the window's size) with its recipe inside, which
// orbitweave-render --redraw draws again; V saves the smooth view as the
// render tool's SVG, written by `write_svg`; C puts the command that draws
// the view on the clipboard.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "explore/explore_options.h"

namespace orbitweave {

// The window's icon: size x size pixels 0xAARRGGBB, which the program that
// owns the icon hands over.
struct ExploreIcon {
  const std::uint32_t* argb = nullptr;
  int size = 0;
};

// Runs the render tool on `arguments` (explore/render_command.h's
// svg_arguments); false with a one-line reason.
using SvgWriter = std::function<bool(const std::vector<std::string>& arguments, std::string& error)>;

int run_explore_window(const ExploreOptions& options, ExploreIcon icon, const SvgWriter& write_svg);

}  // namespace orbitweave
