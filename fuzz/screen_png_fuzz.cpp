// The PNG writer on arbitrary screens, read back with libpng.
//
// The input's bytes are the colour numbers (all eight bits: only the low four
// count), repeated to fill the screen and varied on each repeat. The file must
// be a 640 x 480, 4-bit indexed PNG with the VGA palette and exactly these
// pixels, and nothing else may be left beside it. With the first byte odd a
// write into a folder that does not exist must fail cleanly as well.
#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "fuzz_target.h"
#include "scratch_folder.h"
#include "platform/files/screen_png.h"
#include "platform/platform.h"
#include "base/vga_palette.h"

namespace orbitweave::fuzz {

namespace {

namespace fs = std::filesystem;

constexpr std::size_t pixel_count = std::size_t{screen_width} * screen_height;

struct Decoded {
  png_uint_32 width = 0, height = 0;
  int bit_depth = 0, colour_type = 0, interlace = 0;
  std::vector<png_color> palette;
  bool transparency = false;
  std::vector<std::uint8_t> indices;  // one a pixel, unpacked
};

// libpng leaves by longjmp: nothing in here owns a destructor.
bool decode(std::FILE* file, Decoded& out, std::vector<png_bytep>& rows) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png != nullptr ? png_create_info_struct(png) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_init_io(png, file);
  png_read_info(png, info);
  png_get_IHDR(png, info, &out.width, &out.height, &out.bit_depth, &out.colour_type, &out.interlace, nullptr,
               nullptr);
  png_colorp palette = nullptr;
  int colours = 0;
  if (png_get_PLTE(png, info, &palette, &colours) != 0) out.palette.assign(palette, palette + colours);
  out.transparency = png_get_valid(png, info, PNG_INFO_tRNS) != 0;
  if (out.width != screen_width || out.height != screen_height || out.colour_type != PNG_COLOR_TYPE_PALETTE) {
    png_destroy_read_struct(&png, &info, nullptr);
    return true;
  }
  png_set_packing(png);
  png_read_update_info(png, info);
  out.indices.resize(pixel_count);
  rows.resize(screen_height);
  for (int y = 0; y < screen_height; ++y) rows[static_cast<std::size_t>(y)] = &out.indices[y * screen_width];
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
}

// The input's bytes repeated over the screen, each row a little different
// from the one before; `expected` gets the colours that the file must hold.
// Within a row the repeats are the same, so that zlib (whose work libFuzzer
// cannot see) finds long matches quickly and the run stays cheap, while no
// two rows of a group of sixteen are alike, so that a row put in the wrong
// place shows.
FUZZ_HARNESS_LOOP void fill_screen(const std::uint8_t* data, std::size_t size, std::uint8_t* pixels,
                                   std::uint8_t* expected) {
  if (size == 0) {
    std::memset(pixels, 0, pixel_count);
    std::memset(expected, 0, pixel_count);
    return;
  }
  std::size_t at = 0;
  for (std::size_t i = 0; i < pixel_count; ++i) {
    const std::size_t row = i / screen_width;
    pixels[i] = static_cast<std::uint8_t>(data[at] + 3 * row);
    expected[i] = pixels[i] & 15;
    if (++at == size) at = 0;
  }
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  // Kept from run to run: a fresh screen each time would cost page faults.
  static std::vector<std::uint8_t> pixels(pixel_count), expected(pixel_count);
  fill_screen(data, size, pixels.data(), expected.data());

  const fs::path folder = scratch_folder("screen-png");
  const fs::path path = folder / "screen.png";
  std::string error;
  check(write_screen_png(path.string(), pixels.data(), error), "the screen is written");
  check(error.empty(), "a written screen reports no error");
  check(files_in(folder) == 1, "only the file itself is left in its folder");

  std::FILE* file = std::fopen(path.c_str(), "rb");
  check(file != nullptr, "the file is there");
  static Decoded png;  // its buffer too is kept
  png.palette.clear();
  png.indices.clear();
  static std::vector<png_bytep> rows;
  const bool read = decode(file, png, rows);
  std::fclose(file);
  check(read, "libpng reads the file");
  check(png.width == screen_width && png.height == screen_height, "the picture is 640 x 480");
  check(png.colour_type == PNG_COLOR_TYPE_PALETTE && png.bit_depth == 4, "4-bit indexed colour");
  check(png.interlace == PNG_INTERLACE_NONE && !png.transparency, "not interlaced, nothing transparent");
  check(png.palette.size() == vga_palette.size(), "the palette has the 16 colours");
  for (std::size_t i = 0; i < png.palette.size(); ++i) {
    check(png.palette[i].red == vga_palette[i].red && png.palette[i].green == vga_palette[i].green &&
              png.palette[i].blue == vga_palette[i].blue,
          "the palette is the VGA's");
  }
  check(png.indices == expected, "every pixel as written, its low four bits");

  if (size > 0 && (data[0] & 1) != 0) {
    const fs::path missing = folder / "no-such-folder" / "screen.png";
    std::string failure;
    check(!write_screen_png(missing.string(), pixels.data(), failure), "a folder that is not there fails");
    check(!failure.empty(), "a failure says why");
    check(files_in(folder) == 1, "a failed write leaves nothing behind");
  }
  fs::remove_all(folder);
  return 0;
}

}  // namespace orbitweave::fuzz
