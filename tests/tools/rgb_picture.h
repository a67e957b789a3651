// A picture read back through cairo for the tests, whatever its PNG colour
// type: one 0xRRGGBB value per pixel, and the box around what is not black.
//
//   RgbPicture print = read_rgb_png(path);
//   if (!print.error.empty()) FAIL() << print.error;
//   print.at(x, y) == rgb_of(11);
//   const PixelBox box = print.lit_box(48, 32);   // all but the top-left 48 x 32
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "base/vga_palette.h"

namespace orbitweave {

inline std::uint32_t rgb_of(int colour) {
  const Rgb& c = vga_palette[colour];
  return (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
}

struct PixelBox {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
  bool empty() const { return right < 0; }
};

struct RgbPicture {
  std::string error;  // empty when read
  int width = 0, height = 0;
  std::vector<std::uint32_t> pixels;

  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // The box around the pixels that are not black, leaving out a corner of
  // skip_width x skip_height at the top left (where the echo stands).
  PixelBox lit_box(int skip_width = 0, int skip_height = 0) const {
    PixelBox box;
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        if (at(x, y) == 0 || (x < skip_width && y < skip_height)) continue;
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
      }
    }
    return box;
  }
  std::size_t count(std::uint32_t rgb) const { return static_cast<std::size_t>(std::count(pixels.begin(), pixels.end(), rgb)); }
};

inline RgbPicture read_rgb_png(const std::string& path) {
  RgbPicture picture;
  cairo_surface_t* surface = cairo_image_surface_create_from_png(path.c_str());
  if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
    picture.error = path + ": " + cairo_status_to_string(cairo_surface_status(surface));
    cairo_surface_destroy(surface);
    return picture;
  }
  picture.width = cairo_image_surface_get_width(surface);
  picture.height = cairo_image_surface_get_height(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  const unsigned char* data = cairo_image_surface_get_data(surface);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  for (int y = 0; y < picture.height; ++y) {
    const auto* row = reinterpret_cast<const std::uint32_t*>(data + static_cast<std::size_t>(y) * stride);
    for (int x = 0; x < picture.width; ++x) picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = row[x] & 0xffffff;
  }
  cairo_surface_destroy(surface);
  return picture;
}

}  // namespace orbitweave
