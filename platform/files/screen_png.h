// The screen as a PNG file: 640 x 480, indexed, the 16 VGA colours.
//
//   std::string error;
//   if (!write_screen_png("shot.png", platform.pixels(), error)) report(error);
//
// The file appears complete or not at all: it is written beside the target
// under a unique temporary name and renamed over the target at the end.
#pragma once

#include <cstdint>
#include <string>

namespace orbitweave {

// `pixels`: screen_width * screen_height colour numbers, row after row (only
// the low four bits are used). On failure returns false, leaves any existing
// file at `path` as it was and puts a one-line reason in `error`.
bool write_screen_png(const std::string& path, const std::uint8_t* pixels, std::string& error);

}  // namespace orbitweave
