// The screen as the same indexed PNG that PrintScreen saves (640 x 480, four
// bits a pixel, the 16 VGA colours), written without libpng: the image data
// goes into zlib's stored blocks, so the file is larger but every decoder
// reads the same pixels.
//
//   std::vector<std::uint8_t> png = stored_screen_png(platform.pixels());
#pragma once

#include <cstdint>
#include <vector>

namespace orbitweave {

std::vector<std::uint8_t> stored_screen_png(const std::uint8_t* pixels);

}  // namespace orbitweave
