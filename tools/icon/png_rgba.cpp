/*
 * Converts between PNG files and RgbaImage by way of a byte buffer, because libpng's RGBA format
 * orders its bytes red, green, blue, alpha while a pixel here is one 0xAARRGGBB number.
 */
#include "png_rgba.h"

#include <png.h>

#include <cstdint>
#include <vector>

namespace orbitweave {

bool read_png_rgba(const std::string& path, RgbaImage& image, std::string& error) {
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&png, path.c_str())) {
    error = path + ": " + png.message;
    return false;
  }
  // Must be set before PNG_IMAGE_SIZE, which works out the buffer size from the format, and before
  // the finishing call, which converts to it.
  png.format = PNG_FORMAT_RGBA;
  std::vector<std::uint8_t> bytes(PNG_IMAGE_SIZE(png));
  if (!png_image_finish_read(&png, nullptr, bytes.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    png_image_free(&png);
    return false;
  }
  // The caller's image is replaced only after decoding succeeded, so a failed read leaves it as it
  // was.
  image = RgbaImage(static_cast<int>(png.width), static_cast<int>(png.height));
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint8_t* p = &bytes[4 * i];
    // The bytes 00 AA AA FF, for instance, become 0xFF00AAAA.
    image.pixels[i] = argb(p[3], p[0], p[1], p[2]);
  }
  return true;
}

bool write_png_rgba(const std::string& path, const RgbaImage& image, std::string& error) {
  std::vector<std::uint8_t> bytes(4 * image.pixels.size());
  for (std::size_t i = 0; i < image.pixels.size(); ++i) {
    const std::uint32_t pixel = image.pixels[i];
    bytes[4 * i] = static_cast<std::uint8_t>(red_of(pixel));
    bytes[4 * i + 1] = static_cast<std::uint8_t>(green_of(pixel));
    bytes[4 * i + 2] = static_cast<std::uint8_t>(blue_of(pixel));
    bytes[4 * i + 3] = static_cast<std::uint8_t>(alpha_of(pixel));
  }
  png_image png{};
  png.version = PNG_IMAGE_VERSION;
  png.width = static_cast<png_uint_32>(image.width);
  png.height = static_cast<png_uint_32>(image.height);
  png.format = PNG_FORMAT_RGBA;
  if (!png_image_write_to_file(&png, path.c_str(), 0, bytes.data(), 0, nullptr)) {
    error = path + ": " + png.message;
    return false;
  }
  return true;
}

}  // namespace orbitweave
