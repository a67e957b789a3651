// What a PNG writer on libpng hands it: an error hook that keeps the message
// and leaves by longjmp, a quiet warning hook, and writes into a FileOutput.
//
//   PngFailure failure{};
//   png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, on_png_error, on_png_warning);
//   if (setjmp(png_jmpbuf(png))) { ... failure.message ... }
//   png_set_write_fn(png, &out, write_png_to_output, flush_png_nothing);
//
// A failed write is remembered by the output and reported by its commit, so
// encoding simply carries on to the end.
#pragma once

#include <png.h>

#include <cstdio>

#include "platform/files/file_output.h"

namespace orbitweave {

struct PngFailure {
  char message[200];
};

inline void on_png_error(png_structp png, png_const_charp message) {
  auto* failure = static_cast<PngFailure*>(png_get_error_ptr(png));
  std::snprintf(failure->message, sizeof failure->message, "%s", message);
  png_longjmp(png, 1);
}

inline void on_png_warning(png_structp, png_const_charp) {}

inline void write_png_to_output(png_structp png, png_bytep data, png_size_t length) {
  static_cast<FileOutput*>(png_get_io_ptr(png))->write(data, length);
}

inline void flush_png_nothing(png_structp) {}

}  // namespace orbitweave
