// The web pages' PNGs, read back by libpng: the screen with the same header,
// palette and pixels as the desktop's PrintScreen PNG of the same screen; an
// RGB picture with the same pixels as cairo reads, and the recipe the render
// tool finds in it.
#include "platform/web/stored_png.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/screen_png.h"
#include "platform/platform.h"
#include "tools/picture_recipe.h"
#include "tools/png_file.h"
#include "tools/rgb_picture.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// The file stays at path after it is decoded, so the caller has to remove it.
PngFile read_bytes(const std::vector<std::uint8_t>& bytes, const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return read_png_file(path.string());
}

TEST(StoredPng, ReadsBackAsTheDesktopsScreenshotOfTheSameScreen) {
  std::vector<std::uint8_t> pixels(screen_width * screen_height);
  // Seven steps run through all sixteen colours along a row. On a row of 640 pixels 640 * 7 is a
  // multiple of 16, so without i / 640 all rows would be alike: pixel 0 is 0 and pixel 640 is 4481
  // % 16 = 1, and swapped neighbouring rows show up.
  for (int i = 0; i < screen_width * screen_height; ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  pixels[1] = 0xfe;  // only the low four bits count

  // The process id keeps test processes that run at the same time out of each other's files.
  const fs::path directory = fs::path(::testing::TempDir()) / ("stored_png-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  std::string error;
  ASSERT_TRUE(write_screen_png((directory / "desktop.png").string(), pixels.data(), error)) << error;
  const PngFile desktop = read_png_file((directory / "desktop.png").string());
  const PngFile web = read_bytes(stored_screen_png(pixels.data()), directory / "web.png");
  // Both files are already decoded into memory, so removing them here leaves nothing behind when a
  // later ASSERT returns early.
  fs::remove_all(directory);

  ASSERT_EQ(web.error, "");
  EXPECT_EQ(web.width, desktop.width);
  EXPECT_EQ(web.height, desktop.height);
  EXPECT_EQ(web.bit_depth, desktop.bit_depth);
  EXPECT_EQ(web.colour_type, desktop.colour_type);
  // The loop indexes both palettes by the size of the web one, so unequal sizes have to end the
  // test here.
  ASSERT_EQ(web.palette.size(), desktop.palette.size());
  for (std::size_t c = 0; c < web.palette.size(); ++c) {
    EXPECT_TRUE(web.palette[c].red == desktop.palette[c].red && web.palette[c].green == desktop.palette[c].green &&
                web.palette[c].blue == desktop.palette[c].blue)
        << "colour " << c;
  }
  EXPECT_TRUE(web.indices == desktop.indices);
  // The expected value of the pixel set to 0xfe above: 0xfe & 0x0f is 14.
  pixels[1] = 14;
  EXPECT_TRUE(web.indices == pixels);
}

// Wider than a stored block's 65535 bytes a row, so that rows cross blocks.
TEST(StoredPng, RgbPictureReadsBackWithItsPixelsAndRecipe) {
  // A row is 23000 * 3 = 69000 bytes, and the three rows need at least four stored blocks.
  constexpr std::uint32_t width = 23000, height = 3;
  std::vector<std::uint8_t> rgb(width * height * 3);
  // Alone, i * 31 would repeat every 256 bytes; the i / 977 term breaks that period.
  for (std::size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<std::uint8_t>(i * 31 + i / 977);
  const std::string recipe = "orbitweave-render 1.0.0; --increment 721.3 --points 200000 --density";
  const fs::path path = fs::path(::testing::TempDir()) / ("stored_rgb_png-" + std::to_string(::getpid()) + ".png");
  const std::vector<std::uint8_t> png =
      stored_rgb_png(width, height, rgb.data(), {{"Software", "orbitweave-explore"}, {"orbitweave-recipe", recipe}});
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(png.data(), 1, png.size(), file);
  std::fclose(file);
  const RgbPicture read = read_rgb_png(path.string());
  std::string line, error;
  const bool found = find_picture_recipe(path.string(), line, error);
  fs::remove(path);

  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.width, static_cast<int>(width));
  ASSERT_EQ(read.height, static_cast<int>(height));
  // Mismatches are counted, so a broken picture gives one failure with a number instead of up to
  // 69000 messages.
  std::size_t wrong = 0;
  for (std::uint32_t y = 0; y < height; ++y) {
    for (std::uint32_t x = 0; x < width; ++x) {
      const std::uint8_t* p = &rgb[(y * width + x) * 3];
      // Compares whole pixels packed as 0xRRGGBB: the bytes 0x12, 0x34, 0x56 make 0x123456.
      wrong += read.at(static_cast<int>(x), static_cast<int>(y)) != ((std::uint32_t{p[0]} << 16) | (p[1] << 8) | p[2]);
    }
  }
  EXPECT_EQ(wrong, 0u);
  ASSERT_TRUE(found) << error;
  EXPECT_EQ(line, recipe);
}

}  // namespace
}  // namespace orbitweave
