# Turns the glyph bitmaps of a PSF1 font (256 glyphs of 16 bytes from offset 4)
# into a C++ array, so the program never reads a font file at run time.
file(READ ${INPUT} glyph_hex OFFSET 4 LIMIT 4096 HEX)
string(LENGTH "${glyph_hex}" hex_length)
if(NOT hex_length EQUAL 8192)
  message(FATAL_ERROR "${INPUT}: expected 4096 glyph bytes")
endif()
string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," glyph_bytes "${glyph_hex}")
# One glyph (16 bytes) a line; CMake regexes have no {n} repeat.
string(REPEAT "0x..," 16 one_glyph)
string(REGEX REPLACE "(${one_glyph})" "\\1\n" glyph_bytes "${glyph_bytes}")
file(WRITE ${OUTPUT} "// Generated from assets/vga-cp437-8x16.psf; do not edit.\n"
  "#include \"services/graphics/font.h\"\n"
  "namespace orbitweave {\n"
  "const std::array<std::uint8_t, font_glyph_count * font_glyph_height> font_glyphs = {\n"
  "${glyph_bytes}};\n"
  "}\n")
