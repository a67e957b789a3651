/*
 * Checks how screenshot names are built and claimed, using files under the temporary directory.
 * screenshot_stem gives the name without number or extension; create_screenshot_file turns a stem
 * into a new empty file, going from .png to -2.png, -3.png and so on until a name is free. The
 * path taken comes back through one out-parameter, the reason for a failure through the other.
 */
#include "platform/files/screenshot_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

namespace orbitweave {
namespace {

TEST(ScreenshotFile, StemHoldsProgramDateAndTime) {
  std::tm when{};
  // std::tm counts years from 1900 and months from 0, so month 2 is March and must print as 03.
  when.tm_year = 2024 - 1900;
  when.tm_mon = 2;
  when.tm_mday = 5;
  when.tm_hour = 7;
  when.tm_min = 8;
  when.tm_sec = 9;
  EXPECT_EQ(screenshot_stem("baanweving", when), "baanweving-20240305-070809");
}

TEST(ScreenshotFile, NeverTakesANameThatExists) {
  const auto dir = std::filesystem::temp_directory_path() / ("shots-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string stem = (dir / "orbitweave-20240305-070809").string();
  // With -2 already taken, the second call below has to go from .png straight to -3.png.
  std::ofstream(stem + "-2.png") << "someone else's";

  std::string path;
  std::string error;
  ASSERT_TRUE(create_screenshot_file(stem, path, error)) << error;
  EXPECT_EQ(path, stem + ".png");
  ASSERT_TRUE(create_screenshot_file(stem, path, error)) << error;
  EXPECT_EQ(path, stem + "-3.png");
  EXPECT_EQ(std::filesystem::file_size(path), 0u);
  std::ifstream other(stem + "-2.png");
  std::string content;
  std::getline(other, content);
  EXPECT_EQ(content, "someone else's");

  EXPECT_FALSE(create_screenshot_file((dir / "missing" / "x").string(), path, error));
  EXPECT_NE(error.find("missing"), std::string::npos) << error;
  std::filesystem::remove_all(dir);
}

// The name is taken with 0666 less the umask, as any new file (the picture
// written over it keeps that mode); a link planted under the first name,
// even one pointing nowhere, is passed by and left alone.
TEST(ScreenshotFile, TakesTheUmasksModeAndPassesAPlantedLink) {
  const auto dir = std::filesystem::temp_directory_path() / ("shots-mode-" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  const std::string stem = (dir / "orbitweave-20240305-070809").string();
  std::filesystem::create_symlink(dir / "elsewhere.png", stem + ".png");
  // The umask belongs to the whole process, so it is put back before an ASSERT can leave the test.
  // 0666 less 002 gives the 0664 expected below.
  const mode_t before = ::umask(002);
  std::string path;
  std::string error;
  const bool created = create_screenshot_file(stem, path, error);
  ::umask(before);
  ASSERT_TRUE(created) << error;
  EXPECT_EQ(path, stem + "-2.png");
  struct stat status {};
  // lstat does not follow links, so this shows that the path itself is a regular file.
  ASSERT_EQ(::lstat(path.c_str(), &status), 0);
  EXPECT_TRUE(S_ISREG(status.st_mode));
  EXPECT_EQ(status.st_mode & 07777, 0664u);
  EXPECT_FALSE(std::filesystem::exists(dir / "elsewhere.png"));
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace orbitweave
