// Reads a PNG file back for the tests: its header, its palette and one colour
// index per pixel.
//
//   PngFile png = read_png_file(path);
//   if (!png.error.empty()) FAIL() << png.error;
//   png.indices[y * png.width + x];
#pragma once

#include <png.h>

#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/vga_palette.h"

namespace orbitweave {

// For a picture that was decoded, indices holds width * height bytes, row after row without
// padding. It stays empty, with error empty too, when the PNG has no palette colour type or a side
// is over 4096, so check its size before indexing.
struct PngFile {
  std::string error;  // empty when read
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0;
  std::vector<Rgb> palette;
  std::vector<std::uint8_t> indices;
};

namespace png_file_detail {

// libpng leaves by longjmp: nothing here owns a destructor.
inline bool read(std::FILE* file, PngFile& out, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  // Must come before the first libpng call that can fail: an error in a later call returns here
  // with a nonzero value and frees both structs.
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  out.width = png_get_image_width(png, info);
  out.height = png_get_image_height(png, info);
  out.bit_depth = png_get_bit_depth(png, info);
  out.colour_type = png_get_color_type(png, info);
  png_colorp palette = nullptr;
  int colours = 0;
  if (png_get_PLTE(png, info, &palette, &colours) & PNG_INFO_PLTE) {
    for (int i = 0; i < colours; ++i) out.palette.push_back({palette[i].red, palette[i].green, palette[i].blue});
  }
  // True with no indices: the header and palette are still reported.
  if (out.colour_type != PNG_COLOR_TYPE_PALETTE || out.width > 4096 || out.height > 4096) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  // Widens 1, 2 and 4 bit pixels to a byte each without scaling them: the 2 bit byte 0x1B becomes
  // 0, 1, 2, 3. It has to precede png_read_update_info; bit_depth keeps the file's own value.
  png_set_packing(png);
  png_read_update_info(png, info);
  out.indices.resize(static_cast<std::size_t>(out.width) * out.height);
  rows.resize(out.height);
  for (png_uint_32 y = 0; y < out.height; ++y) rows[y] = &out.indices[y * out.width];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

}  // namespace png_file_detail

inline PngFile read_png_file(const std::string& path) {
  PngFile out;
  std::FILE* file = std::fopen(path.c_str(), "rb");
  if (file == nullptr) {
    out.error = "cannot open " + path;
    return out;
  }
  // Owned by this frame, which libpng's jump does not leave, so the rows are freed after a failure
  // too.
  std::vector<png_bytep> rows;
  if (!png_file_detail::read(file, out, rows)) out.error = "not a readable PNG: " + path;
  std::fclose(file);
  return out;
}

}  // namespace orbitweave
