// The screen as the same indexed PNG that PrintScreen saves (640 x 480, four
// bits a pixel, the 16 VGA colours), written without libpng: the image data
// goes into zlib's stored blocks, so the file is larger but every decoder
// reads the same pixels.
//
//   std::vector<std::uint8_t> png = stored_screen_png(platform.pixels());
//   stored_screen_png(platform.pixels(), "orbitweave 1.4.0; --increment 1 ...");
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace orbitweave {

// `recipe`, when not empty, goes into a tEXt chunk named "orbitweave-recipe".
std::vector<std::uint8_t> stored_screen_png(const std::uint8_t* pixels, std::string_view recipe = {});

}  // namespace orbitweave
