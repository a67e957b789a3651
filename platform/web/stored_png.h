// The screen as the same indexed PNG that PrintScreen saves (640 x 480, four
// bits a pixel, the 16 VGA colours), written without libpng: the image data
// goes into zlib's stored blocks, so the file is larger but every decoder
// reads the same pixels. Any other picture as 8-bit RGB the same way.
//
//   std::vector<std::uint8_t> png = stored_screen_png(platform.pixels());
//   stored_screen_png(platform.pixels(), "orbitweave 1.4.0; --increment 1 ...");
//   stored_rgb_png(1280, 720, rgb, {{"Software", "orbitweave-explore"}, {"orbitweave-recipe", recipe}});
#pragma once

#include <cstdint>
#include <initializer_list>
#include <string_view>
#include <vector>

namespace orbitweave {

// `recipe`, when not empty, goes into a tEXt chunk named "orbitweave-recipe".
std::vector<std::uint8_t> stored_screen_png(const std::uint8_t* pixels, std::string_view recipe = {});

// A tEXt chunk: a keyword of 1 to 79 Latin-1 characters, and its text.
struct StoredPngText {
  std::string_view keyword, text;
};

// width x height pixels, three bytes each, rows top down; each text in a
// tEXt chunk before the pixels.
std::vector<std::uint8_t> stored_rgb_png(std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                                         std::initializer_list<StoredPngText> texts = {});

}  // namespace orbitweave
