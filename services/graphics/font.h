// The 8 x 16 code page 437 character set, embedded at build time.
//
//   const std::uint8_t* rows = glyph_rows(byte);   // 16 bytes, top row first,
//   bool on = rows[y] & (0x80 >> x);               // most significant bit on the left
#pragma once

#include <array>
#include <cstdint>

namespace orbitweave {

inline constexpr int font_glyph_count = 256;
inline constexpr int font_glyph_width = 8;
inline constexpr int font_glyph_height = 16;

extern const std::array<std::uint8_t, font_glyph_count * font_glyph_height> font_glyphs;

inline const std::uint8_t* glyph_rows(std::uint8_t byte) { return &font_glyphs[byte * font_glyph_height]; }

}  // namespace orbitweave
