// The screen written as an indexed PNG, and the file appearing whole or not
// at all.
#include "platform/files/screen_png.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <vector>

#include "platform/platform.h"
#include "png_file.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

fs::path fresh_directory(const char* name) {
  // Unlike a mere creation, this also clears what an earlier process with the same number may have
  // left, so files_in starts from nothing.
  const fs::path directory = fs::path(::testing::TempDir()) / (name + std::string("-") + std::to_string(getpid()));
  fs::remove_all(directory);
  fs::create_directories(directory);
  return directory;
}

// Lists bare names from the top level only; what lies inside a subdirectory is not seen.
std::vector<fs::path> files_in(const fs::path& directory) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(directory)) files.push_back(entry.path().filename());
  return files;
}

TEST(ScreenPng, WritesEveryPixelAndTheVgaPalette) {
  std::vector<std::uint8_t> pixels(screen_width * screen_height);
  // A row adds 640 * 7 = 4480, a multiple of 16, so i * 7 alone would make all rows alike. Adding
  // the row number shifts each one: pixel 0 gets 0 and pixel 640 gets 1.
  for (int i = 0; i < screen_width * screen_height; ++i) pixels[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
  pixels[0] = 0xf3;  // only the low four bits count

  const fs::path directory = fresh_directory("screen_png");
  const fs::path path = directory / "shot.png";
  // The stream is closed at the end of this statement, so the older content is on disk and the
  // picture has to replace it.
  std::ofstream(path) << "an older file";
  std::string error;
  ASSERT_TRUE(write_screen_png(path.string(), pixels.data(), error)) << error;

  const PngFile png = read_png_file(path.string());
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 640u);
  EXPECT_EQ(png.height, 480u);
  EXPECT_EQ(png.colour_type, PNG_COLOR_TYPE_PALETTE);
  // The VGA's default colours as every screenshot of the era shows them.
  const std::uint32_t expected_palette[16] = {
      0x000000, 0x0000aa, 0x00aa00, 0x00aaaa, 0xaa0000, 0xaa00aa, 0xaa5500, 0xaaaaaa,
      0x555555, 0x5555ff, 0x55ff55, 0x55ffff, 0xff5555, 0xff55ff, 0xffff55, 0xffffff,
  };
  ASSERT_EQ(png.palette.size(), 16u);
  for (int c = 0; c < 16; ++c) {
    const std::uint32_t rgb = png.palette[c].red << 16 | png.palette[c].green << 8 | png.palette[c].blue;
    EXPECT_EQ(rgb, expected_palette[c]) << "colour " << c;
  }
  // 0xf3 was handed in, and its low four bits are 3.
  pixels[0] = 3;
  EXPECT_TRUE(png.indices == pixels);
  EXPECT_EQ(files_in(directory), std::vector<fs::path>{"shot.png"});  // no temporary left behind
  fs::remove_all(directory);
}

TEST(ScreenPng, FailureLeavesNoFileAndSaysWhyOnOneLine) {
  const fs::path directory = fresh_directory("screen_png_failure");
  const std::vector<std::uint8_t> pixels(screen_width * screen_height);
  std::string error;

  // The parent folder does not exist, so not even a temporary file can be created.
  EXPECT_FALSE(write_screen_png((directory / "missing" / "shot.png").string(), pixels.data(), error));
  EXPECT_NE(error, "");
  EXPECT_EQ(error.find('\n'), std::string::npos) << error;

  // A directory in the target's place: written, then not renamed.
  fs::create_directories(directory / "taken.png" / "inside");
  // Emptied so that the message of the first failure cannot satisfy the check of the second.
  error.clear();
  EXPECT_FALSE(write_screen_png((directory / "taken.png").string(), pixels.data(), error));
  EXPECT_NE(error, "");
  EXPECT_EQ(files_in(directory), std::vector<fs::path>{"taken.png"});
  fs::remove_all(directory);
}

}  // namespace
}  // namespace orbitweave
