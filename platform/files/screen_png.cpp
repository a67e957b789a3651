/*
 * Encodes rows of colour numbers as a 4-bit palette PNG and streams it into a FileOutput. The
 * public writers choose a row source and a zlib strategy and meet in write_png, which owns the row
 * buffer and decides the output's fate: commit after a full encode, abandon after a failed one.
 * encode_png does the libpng work, pulling one row at a time, so the whole picture need not be in
 * memory. png_text_chunk stands apart and builds the bytes of a text chunk without libpng.
 */
#include "platform/files/screen_png.h"

#include <png.h>
#include <zlib.h>

#include <csetjmp>
#include <cstdio>
#include <vector>

#include "base/vga_palette.h"
#include "platform/files/png_write_hooks.h"
#include "platform/platform.h"

namespace orbitweave {
namespace {

constexpr std::string_view recipe_keyword = "orbitweave-recipe";

// libpng reports errors by longjmp, so nothing here owns a destructor; the
// row buffer and the row source belong to the caller.
bool encode_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const PaletteRowSource& row_at,
                png_bytep row, int strategy, std::string_view recipe, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  if (png == nullptr) {
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  png_infop info = png_create_info_struct(png);
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  // A libpng error in a later call lands here with a nonzero value, so the structs are freed and
  // false goes back to write_png, which reports failure.message.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, write_png_to_output, flush_png_nothing);
  png_set_compression_strategy(png, strategy);
  png_set_IHDR(png, info, width, height, 4, PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_color palette[16];
  for (int i = 0; i < 16; ++i) palette[i] = {vga_palette[i].red, vga_palette[i].green, vga_palette[i].blue};
  png_set_PLTE(png, info, palette, 16);
  const std::string key(recipe_keyword), text(recipe);
  png_text chunk{};
  chunk.compression = PNG_TEXT_COMPRESSION_NONE;
  chunk.key = const_cast<char*>(key.c_str());
  chunk.text = const_cast<char*>(text.c_str());
  chunk.text_length = text.size();
  // The text must be set before png_write_info, which writes it ahead of the image rows.
  if (!recipe.empty()) png_set_text(png, info, &chunk, 1);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* line = row_at(y);
    // A source that gives up is no libpng error, so no jump happens and this path frees the
    // structs itself.
    if (line == nullptr) {
      png_destroy_write_struct(&png, &info);
      std::snprintf(failure.message, sizeof failure.message, "stopped");
      return false;
    }
    for (std::uint32_t x = 0; x < width / 2; ++x) {
      // Two pixels share a byte, the left one in the high half: colours 15 and 3 give 0xF3. The
      // mask keeps stray high bits out of the neighbour.
      row[x] = static_cast<png_byte>(((line[2 * x] & 15) << 4) | (line[2 * x + 1] & 15));
    }
    // An odd width leaves the last pixel in the high half of its byte.
    if (width % 2 != 0) row[width / 2] = static_cast<png_byte>((line[width - 1] & 15) << 4);
    png_write_row(png, row);
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

bool write_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const PaletteRowSource& row_at,
               int strategy, std::string_view recipe, std::string& error) {
  // Half the width rounded down, plus one, also holds an odd last pixel: width 5 needs 3 bytes,
  // and width 640 gets 321, one to spare.
  std::vector<png_byte> row(width / 2 + 1);
  PngFailure failure{};
  if (!encode_png(out, width, height, row_at, row.data(), strategy, recipe, failure)) {
    error = "cannot encode " + out.path() + ": " + failure.message;
    out.abandon();
    return false;
  }
  return out.commit(error);
}

}  // namespace

bool write_screen_png(FileOutput& out, const std::uint8_t* pixels, std::string& error, std::string_view recipe) {
  const auto row_at = [pixels](std::uint32_t y) { return pixels + std::size_t{y} * screen_width; };
  return write_png(out, screen_width, screen_height, row_at, Z_DEFAULT_STRATEGY, recipe, error);
}

// Runs of one colour are most of a large picture of screens: run-length
// matching makes it smaller than the default, and several times as fast.
bool write_palette_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const PaletteRowSource& row_at,
                       std::string& error, std::string_view recipe) {
  return write_png(out, width, height, row_at, Z_RLE, recipe, error);
}

std::string png_text_chunk(std::string_view keyword, std::string_view text) {
  std::string body = "tEXt";
  body.append(keyword).append(1, '\0').append(text);
  // The length field counts keyword, NUL and text but not the four type letters, whereas the CRC
  // covers the type too. Keyword "ab" with text "xyz" makes a body of 10 bytes and a length of 6.
  const auto length = static_cast<std::uint32_t>(body.size() - 4);
  const auto crc = static_cast<std::uint32_t>(
      crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size())));
  std::string chunk;
  for (const std::uint32_t word : {length}) {
    // PNG numbers go high byte first, so a length of 6 becomes 0, 0, 0, 6.
    for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(word >> shift));
  }
  chunk += body;
  for (int shift = 24; shift >= 0; shift -= 8) chunk.push_back(static_cast<char>(crc >> shift));
  return chunk;
}

bool write_screen_png(const std::string& path, const std::uint8_t* pixels, std::string& error,
                      std::string_view recipe) {
  FileOutput out;
  // When the open fails, && skips the encoding and error keeps the reason from open.
  return out.open(path, error) && write_screen_png(out, pixels, error, recipe);
}

}  // namespace orbitweave
