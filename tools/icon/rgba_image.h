// A picture of 0xAARRGGBB pixels, row after row, the top row first.
//
//   RgbaImage image(64, 64);          // all transparent black
//   image.at(x, y) = 0xFF00AAAA;
#pragma once

#include <cstdint>
#include <vector>

namespace orbitweave {

struct RgbaImage {
  RgbaImage() = default;
  RgbaImage(int width, int height)
      : width(width), height(height), pixels(static_cast<std::size_t>(width) * height, 0) {}

  std::uint32_t& at(int x, int y) { return pixels[static_cast<std::size_t>(y) * width + x]; }
  std::uint32_t at(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }

  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

constexpr std::uint32_t alpha_of(std::uint32_t pixel) { return pixel >> 24; }
constexpr std::uint32_t red_of(std::uint32_t pixel) { return (pixel >> 16) & 0xFF; }
constexpr std::uint32_t green_of(std::uint32_t pixel) { return (pixel >> 8) & 0xFF; }
constexpr std::uint32_t blue_of(std::uint32_t pixel) { return pixel & 0xFF; }
constexpr std::uint32_t argb(std::uint32_t alpha, std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
  return alpha << 24 | red << 16 | green << 8 | blue;
}

}  // namespace orbitweave
