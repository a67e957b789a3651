// Text and boxes drawn over an RGB picture with the program's 8 x 16 font,
// for the explorer's status line and its list of keys.
//
//   std::vector<std::uint8_t> rgb(width * height * 3);
//   fill_box(rgb.data(), width, height, {0, height - 20, width, 20}, {0, 0, 0});
//   draw_text(rgb.data(), width, height, 4, height - 18, "721\u00b0  dots", 1, {170, 170, 170});
//
// UTF-8 in; the degree sign becomes the font's, anything else beyond ASCII a
// question mark. What falls outside the picture is left out.
#pragma once

#include <cstdint>
#include <string_view>

namespace orbitweave {

struct OverlayColour {
  std::uint8_t red, green, blue;
};

struct OverlayBox {
  int left, top, width, height;
};

void fill_box(std::uint8_t* rgb, int width, int height, OverlayBox box, OverlayColour colour);

// Each glyph pixel as scale x scale; returns the width drawn in pixels.
int draw_text(std::uint8_t* rgb, int width, int height, int left, int top, std::string_view utf8, int scale,
              OverlayColour colour);

// The text's width in glyphs.
int text_glyphs(std::string_view utf8);

}  // namespace orbitweave
