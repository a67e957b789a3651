/*
 * Draws boxes and bitmap text into the caller's RGB bytes. Drawing and measuring share one walk
 * over the UTF-8 text, so both count the same glyphs; each set glyph bit becomes a small box, and
 * fill_box does the clipping for all of them.
 */
#include "explore/desktop/overlay_text.h"

#include <algorithm>

#include "services/graphics/font.h"

namespace orbitweave {
namespace {

constexpr std::uint8_t degree_glyph = 248;

// The font's glyph for each character of the text, in order.
template <class Each>
void each_glyph(std::string_view utf8, Each&& each) {
  for (std::size_t i = 0; i < utf8.size();) {
    const auto byte = static_cast<unsigned char>(utf8[i]);
    if (byte < 0x80) {
      each(static_cast<std::uint8_t>(byte));
      ++i;
      continue;
    }
    // The lead byte alone gives the length: 0xC2 gives 2, 0xE2 gives 3, 0xF0 gives 4.
    std::size_t length = byte >= 0xF0 ? 4 : byte >= 0xE0 ? 3 : 2;
    const bool degree = utf8.substr(i, 2) == "\xC2\xB0";
    each(degree ? degree_glyph : static_cast<std::uint8_t>('?'));
    // A sequence cut short by the end of the text moves on only to that end.
    i += std::min(length, utf8.size() - i);
  }
}

}  // namespace

void fill_box(std::uint8_t* rgb, int width, int height, OverlayBox box, OverlayColour colour) {
  // The ends are exclusive; a box wholly outside leaves x0 >= x1 or y0 >= y1, and nothing is
  // written.
  const int x0 = std::max(0, box.left), x1 = std::min(width, box.left + box.width);
  const int y0 = std::max(0, box.top), y1 = std::min(height, box.top + box.height);
  for (int y = y0; y < y1; ++y) {
    for (int x = x0; x < x1; ++x) {
      std::uint8_t* p = rgb + (static_cast<std::size_t>(y) * width + x) * 3;
      p[0] = colour.red;
      p[1] = colour.green;
      p[2] = colour.blue;
    }
  }
}

int draw_text(std::uint8_t* rgb, int width, int height, int left, int top, std::string_view utf8, int scale,
              OverlayColour colour) {
  int x = left;
  each_glyph(utf8, [&](std::uint8_t glyph) {
    const std::uint8_t* rows = glyph_rows(glyph);
    for (int gy = 0; gy < font_glyph_height; ++gy) {
      for (int gx = 0; gx < font_glyph_width; ++gx) {
        // The highest bit is the leftmost pixel.
        if ((rows[gy] & (0x80 >> gx)) == 0) continue;
        fill_box(rgb, width, height, {x + gx * scale, top + gy * scale, scale, scale}, colour);
      }
    }
    x += font_glyph_width * scale;
  });
  return x - left;
}

int text_glyphs(std::string_view utf8) {
  int count = 0;
  each_glyph(utf8, [&count](std::uint8_t) { ++count; });
  return count;
}

}  // namespace orbitweave
