// The programs' icon at 64 x 64, made at build time from a rendered figure,
// for the window's title bar and task switcher. Link orbitweave_window_icon.
//
//   settings.icon_rgba = orbitweave::window_icon_64;   // window_icon_size squared pixels
//
// Pixels are 0xAARRGGBB, row after row from the top, straight (not
// premultiplied) alpha; the figure's black background is transparent.
#pragma once

#include <cstdint>

namespace orbitweave {

inline constexpr int window_icon_size = 64;

extern const std::uint32_t window_icon_64[window_icon_size * window_icon_size];

}  // namespace orbitweave
