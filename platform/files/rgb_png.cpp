/*
 * Encodes 8-bit RGB rows through libpng one at a time, so a caller with a row source need not hold
 * the whole picture. The path form opens an output for the pixel form, which wraps its buffer as a
 * row source for the row form. That one prepares the text entries, runs the encoder, and then
 * commits or abandons the output according to its result.
 */
#include "platform/files/rgb_png.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>

#include "platform/files/png_write_hooks.h"

namespace orbitweave {
namespace {

// libpng leaves by longjmp: nothing here owns a destructor; `text` is the
// caller's, filled in before.
bool encode(FileOutput& out, std::uint32_t width, std::uint32_t height, const RgbRowSource& row_at, png_textp text,
            int text_count, PngFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  // Covers both creations failing: info is also null when png is, and png_destroy_write_struct
  // accepts a null png.
  if (info == nullptr) {
    png_destroy_write_struct(&png, nullptr);
    std::snprintf(failure.message, sizeof failure.message, "out of memory");
    return false;
  }
  // Neither png nor info is assigned after this point, so both still hold their values when an
  // error jumps back here.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_set_write_fn(png, &out, write_png_to_output, flush_png_nothing);
  png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  if (text_count > 0) png_set_text(png, info, text, text_count);
  png_write_info(png, info);
  for (std::uint32_t y = 0; y < height; ++y) {
    const std::uint8_t* row = row_at(y);
    if (row == nullptr) {
      png_destroy_write_struct(&png, &info);
      std::snprintf(failure.message, sizeof failure.message, "stopped");
      return false;
    }
    png_write_row(png, const_cast<png_bytep>(row));
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool write_rgb_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                   const PngTexts& texts, std::string& error) {
  // Widening y first keeps the offset out of 32-bit arithmetic: row 40000 of a 40000-pixel-wide
  // picture starts at byte 4,800,000,000.
  const RgbRowSource row_at = [rgb, width](std::uint32_t y) { return rgb + std::size_t{y} * width * 3; };
  return write_rgb_png(out, width, height, row_at, texts, error);
}

bool write_rgb_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const RgbRowSource& row_at,
                   const PngTexts& texts, std::string& error) {
  // These entries only borrow the strings in texts, and live outside encode so that a longjmp
  // there skips no destructor.
  std::vector<png_text> text(texts.size());
  for (std::size_t i = 0; i < texts.size(); ++i) {
    text[i] = {};
    text[i].compression = PNG_TEXT_COMPRESSION_NONE;
    text[i].key = const_cast<char*>(texts[i].first.c_str());
    text[i].text = const_cast<char*>(texts[i].second.c_str());
    text[i].text_length = texts[i].second.size();
  }
  PngFailure failure{};
  if (!encode(out, width, height, row_at, text.data(), static_cast<int>(text.size()), failure)) {
    error = "cannot encode " + out.path() + ": " + failure.message;
    out.abandon();
    return false;
  }
  return out.commit(error);
}

bool write_rgb_png(const std::string& path, std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                   const PngTexts& texts, std::string& error) {
  FileOutput out;
  return out.open(path, error) && write_rgb_png(out, width, height, rgb, texts, error);
}

}  // namespace orbitweave
