// PNG files as RgbaImage, through libpng's simplified interface, which turns
// any colour type and bit depth into 8-bit RGBA.
//
//   RgbaImage picture;
//   std::string error;
//   if (!read_png_rgba("figure.png", picture, error)) report(error);
//   write_png_rgba("icon-16.png", icon, error);
#pragma once

#include <string>

#include "rgba_image.h"

namespace orbitweave {

// False with a one-line reason in `error`.
bool read_png_rgba(const std::string& path, RgbaImage& image, std::string& error);
bool write_png_rgba(const std::string& path, const RgbaImage& image, std::string& error);

}  // namespace orbitweave
