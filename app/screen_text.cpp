/*
 * Reads text back from the screen's pixels by comparing each character cell with the font. A cell
 * becomes a bit pattern, the pattern is looked up to get a code page 437 byte, and the byte is
 * looked up again to get its UTF-8. Both tables are built on first use and kept, so later calls
 * only pay for the scan.
 */
#include "app/screen_text.h"

#include <array>
#include <cstdint>
#include <map>
#include <string>

#include "platform/keys/key_mapping.h"
#include "platform/platform.h"
#include "services/graphics/font.h"

namespace orbitweave {
namespace {

using Shape = std::array<std::uint8_t, font_glyph_height>;

constexpr int columns = screen_width / font_glyph_width;
constexpr int rows = screen_height / font_glyph_height;

const std::map<Shape, std::uint8_t>& glyph_by_shape() {
  static const std::map<Shape, std::uint8_t> glyphs = [] {
    std::map<Shape, std::uint8_t> map;
    for (int code = font_glyph_count - 1; code >= 0; --code) {  // of two equal glyphs the lower code wins
      Shape shape;
      for (int y = 0; y < font_glyph_height; ++y) shape[y] = glyph_rows(static_cast<std::uint8_t>(code))[y];
      map[shape] = static_cast<std::uint8_t>(code);
    }
    // An empty cell has to read as a space, even if another code's glyph is blank too.
    map[Shape{}] = ' ';
    return map;
  }();
  return glyphs;
}

// UTF-8 of each code page 437 byte that has a character; empty for the rest.
const std::array<std::string, 256>& utf8_by_byte() {
  static const std::array<std::string, 256> table = [] {
    std::array<std::string, 256> utf8;
    // Going upwards, the first character that maps to a byte keeps it. The range ends below
    // 0x2600, so three UTF-8 bytes are enough: U+00E9 becomes C3 A9, and U+2500 becomes E2 94 80.
    for (char32_t c = 0x20; c < 0x2600; ++c) {
      const int byte = cp437_from_unicode(c);
      if (byte < 0 || !utf8[byte].empty()) continue;
      std::string& text = utf8[byte];
      if (c < 0x80) {
        text = static_cast<char>(c);
      } else if (c < 0x800) {
        text = {static_cast<char>(0xC0 | (c >> 6)), static_cast<char>(0x80 | (c & 0x3F))};
      } else {
        text = {static_cast<char>(0xE0 | (c >> 12)), static_cast<char>(0x80 | ((c >> 6) & 0x3F)),
                static_cast<char>(0x80 | (c & 0x3F))};
      }
    }
    return utf8;
  }();
  return table;
}

// The cell's glyph, or -1 when it is none.
int cell_glyph(const std::uint8_t* pixels, int row, int column) {
  Shape shape{};
  std::uint8_t ink = 0;
  for (int y = 0; y < font_glyph_height; ++y) {
    const std::uint8_t* line = pixels + (row * font_glyph_height + y) * screen_width + column * font_glyph_width;
    for (int x = 0; x < font_glyph_width; ++x) {
      if (line[x] == 0) continue;
      // A second colour in the cell means something is drawn across the text, so it is no glyph. A
      // cell with no ink passes and matches the blank shape.
      if (ink != 0 && line[x] != ink) return -1;
      ink = line[x];
      shape[y] |= static_cast<std::uint8_t>(0x80 >> x);
    }
  }
  const auto& glyphs = glyph_by_shape();
  const auto found = glyphs.find(shape);
  return found == glyphs.end() ? -1 : found->second;
}

}  // namespace

std::string screen_text(const std::uint8_t* pixels) {
  std::string text;
  for (int row = 0; row < rows; ++row) {
    std::string line;
    std::size_t kept = 0;
    for (int column = 0; column < columns; ++column) {
      const int glyph = cell_glyph(pixels, row, column);
      if (glyph < 0) break;
      const std::string& character = utf8_by_byte()[glyph];
      // A glyph without a character still adds a space, so the text after it keeps its column.
      line += character.empty() ? std::string(" ") : character;
      // Counts bytes, not cells, since a character may take up to three; cutting by column could
      // split one.
      if (glyph != ' ' && !character.empty()) kept = line.size();
    }
    line.resize(kept);
    text += line;
    text += '\n';
  }
  return text;
}

}  // namespace orbitweave
