// The web page's PNG of the screen, read back by libpng: the same header,
// palette and pixels as the desktop's PrintScreen PNG of the same screen.
#include "platform/web/stored_png.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/files/screen_png.h"
#include "platform/platform.h"
#include "tools/png_file.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// The file is closed before it is read, so that the last bytes have left the stdio buffer.
PngFile read_bytes(const std::vector<std::uint8_t>& bytes, const fs::path& path) {
  std::FILE* file = std::fopen(path.c_str(), "wb");
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return read_png_file(path.string());
}

TEST(StoredPng, ReadsBackAsTheDesktopsScreenshotOfTheSameScreen) {
  std::vector<std::uint8_t> pixels(screen_width * screen_height);
  // Steps of 7 visit all sixteen colours within sixteen neighbours, as 7 and 16 share no factor.
  // 640 * 7 is a multiple of 16, so without i / 640 each stretch of 640 pixels would repeat the
  // one before.
  for (int i = 0; i < screen_width * screen_height; ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  pixels[1] = 0xfe;  // only the low four bits count

  const fs::path directory = fs::path(::testing::TempDir()) / ("stored_png-" + std::to_string(::getpid()));
  fs::create_directories(directory);
  std::string error;
  ASSERT_TRUE(write_screen_png((directory / "desktop.png").string(), pixels.data(), error)) << error;
  const PngFile desktop = read_png_file((directory / "desktop.png").string());
  const PngFile web = read_bytes(stored_screen_png(pixels.data()), directory / "web.png");
  // Both pictures are in memory by now, so the files can go before a failed assertion ends the
  // test.
  fs::remove_all(directory);

  ASSERT_EQ(web.error, "");
  EXPECT_EQ(web.width, desktop.width);
  EXPECT_EQ(web.height, desktop.height);
  EXPECT_EQ(web.bit_depth, desktop.bit_depth);
  EXPECT_EQ(web.colour_type, desktop.colour_type);
  // Fatal on a mismatch, because the loop indexes both palettes by the web one's size.
  ASSERT_EQ(web.palette.size(), desktop.palette.size());
  for (std::size_t c = 0; c < web.palette.size(); ++c) {
    EXPECT_TRUE(web.palette[c].red == desktop.palette[c].red && web.palette[c].green == desktop.palette[c].green &&
                web.palette[c].blue == desktop.palette[c].blue)
        << "colour " << c;
  }
  EXPECT_TRUE(web.indices == desktop.indices);
  // 0xfe masked to four bits is 14. Comparing with the source pixels also catches a mistake that
  // both writers share.
  pixels[1] = 14;
  EXPECT_TRUE(web.indices == pixels);
}

}  // namespace
}  // namespace orbitweave
