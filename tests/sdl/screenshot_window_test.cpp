// Screenshots of the SDL platform's window under a real X server (Xvfb):
// PrintScreen and the right button save the screen, into the pictures
// folder, the current one or the folder asked for, and say where in the
// title and on standard error, or why not. Skipped unless on an Xvfb of its own.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "base/program_stop.h"
#include "platform/screen_pixel.h"
#include "platform/sdl/sdl_platform.h"
#include "windowed_program.h"

namespace orbitweave {
namespace {

class WindowScreenshot : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_own_display()) GTEST_SKIP() << own_display_hint;
    ::setenv("SDL_AUDIODRIVER", "dummy", 1);  // no sound server needed
    // No user's pictures folder: screenshots go where each test says.
    ::setenv("XDG_CONFIG_HOME", "/nonexistent-orbitweave-config", 1);
  }
};

// The window's title as X has it.
std::string window_title(const std::string& starting) {
  return run_command("xdotool search --name '^" + starting + "' getwindowname 2>/dev/null");
}

TEST_F(WindowScreenshot, PrintScreenSavesIntoThePicturesFolderAndSaysSoInTheTitle) {
  const auto home = std::filesystem::temp_directory_path() / ("orbitweave-shots-" + std::to_string(::getpid()));
  std::filesystem::remove_all(home);
  std::filesystem::create_directories(home / "config");
  std::filesystem::create_directories(home / "Pictures");
  std::ofstream(home / "config" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"" << (home / "Pictures").string() << "\"\n";
  ::setenv("XDG_CONFIG_HOME", (home / "config").c_str(), 1);
  std::string saved_title;
  std::string later_title;
  CaughtStderr caught;
  run_on_sdl("orbitweave-shot", [&](Platform& platform) {
    platform.open_screen();
    store_pixel(platform.pixels(), 12);
    platform.describe_pictures([] { return std::string("orbitweave 1; --increment 1 --points 7"); });
    WindowedProgram::focus_window("orbitweave-shot");
    std::system("xdotool key Print");
    const std::uint32_t give_up = platform.tick_count() + 40;
    while (saved_title.empty() && platform.tick_count() < give_up) {
      platform.wait_until(wake_on_tick, platform.tick_count());
      saved_title = window_title("Screenshot saved: ");
    }
    // About three seconds later the title is the program's again, while the program sleeps.
    for (int i = 0; i < 62; ++i) platform.wait_until(wake_on_tick, platform.tick_count());
    later_title = window_title("orbitweave-shot");
    return 0;
  });
  const std::string said = caught.text();
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(home / "Pictures")) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u) << said;
  EXPECT_EQ(saved_title, "Screenshot saved: " + shots[0].string() + "\n");
  EXPECT_EQ(said, shots[0].string() + "\n") << "the path alone on standard error";
  EXPECT_EQ(later_title, "orbitweave-shot\n");
  std::ifstream shot(shots[0], std::ios::binary);
  const std::string png{std::istreambuf_iterator<char>(shot), std::istreambuf_iterator<char>()};
  EXPECT_NE(png.find(std::string("tEXtorbitweave-recipe\0orbitweave 1; --increment 1 --points 7", 60)),
            std::string::npos)
      << "the recipe of the screen, asked for when the picture was taken";
  std::filesystem::remove_all(home);
  ::setenv("XDG_CONFIG_HOME", "/nonexistent-orbitweave-config", 1);
}

// Without a pictures folder the screenshot lands in the current folder, and
// is named by its full path; the right button saves as PrintScreen does.
TEST_F(WindowScreenshot, ARightClickWithNoPicturesFolderSavesHereAndNamesTheFullPath) {
  const auto here = std::filesystem::temp_directory_path() / ("orbitweave-here-" + std::to_string(::getpid()));
  std::filesystem::remove_all(here);
  std::filesystem::create_directories(here);
  const auto was = std::filesystem::current_path();
  std::filesystem::current_path(here);
  std::string saved_title;
  CaughtStderr caught;
  run_on_sdl("orbitweave-click", [&](Platform& platform) {
    platform.open_screen();
    store_pixel(platform.pixels(), 12);
    WindowedProgram::focus_window("orbitweave-click");
    // A click that a busy server hands on before the window has the pointer
    // is lost; another click, seconds later, is not a second picture.
    for (int click = 0; click < 3 && saved_title.empty(); ++click) {
      std::system("xdotool search --name '^orbitweave-click$' mousemove --sync --window %1 50 50 click 3");
      const std::uint32_t give_up = platform.tick_count() + 100;
      while (saved_title.empty() && platform.tick_count() < give_up) {
        platform.wait_until(wake_on_tick, platform.tick_count());
        saved_title = window_title("Screenshot saved: ");
      }
    }
    return 0;
  });
  std::filesystem::current_path(was);
  const std::string said = caught.text();
  std::vector<std::filesystem::path> shots;
  for (const auto& entry : std::filesystem::directory_iterator(here)) shots.push_back(entry.path());
  ASSERT_EQ(shots.size(), 1u) << said;
  EXPECT_EQ(shots[0].parent_path(), here);
  EXPECT_EQ(said, shots[0].string() + "\n") << "the full path on standard error";
  EXPECT_EQ(saved_title, "Screenshot saved: " + shots[0].string() + "\n");
  std::filesystem::remove_all(here);
}

TEST_F(WindowScreenshot, AFolderThatCannotTakeTheScreenshotIsSaidAndTheProgramGoesOn) {
  WindowSettings settings;
  settings.screenshot_dir = "/dev/null/shots";  // not a folder at all
  settings.dutch = true;
  std::string title;
  std::vector<Key> keys;
  CaughtStderr caught;
  run_on_sdl("orbitweave-noshot", settings, [&](Platform& platform) {
    platform.open_screen();
    WindowedProgram::focus_window("orbitweave-noshot");
    std::system("xdotool key Print z");
    const std::uint32_t give_up = platform.tick_count() + 40;
    while (keys.empty() && platform.tick_count() < give_up) {
      Key key;
      if (platform.take_key(key)) {
        keys.push_back(key);
      } else {
        platform.wait_until(wake_on_key_queued | wake_on_tick, platform.tick_count());
      }
    }
    // The picture is taken at the poll that finds the key, and saved (or
    // not) by the window after that.
    while (title.empty() && platform.tick_count() < give_up) {
      platform.wait_until(wake_on_tick, platform.tick_count());
      title = window_title("Schermafdruk niet opgeslagen: ");
    }
    return 0;
  });
  const std::string said = caught.text();
  // The folder is made at the first screenshot; its parent is what fails.
  EXPECT_EQ(said.rfind("orbitweave-noshot: Schermafdruk niet opgeslagen: /dev/null: Not a directory", 0), 0u)
      << said;
  EXPECT_EQ(title.rfind("Schermafdruk niet opgeslagen: ", 0), 0u) << title;
  ASSERT_EQ(keys.size(), 1u) << "the key after it still arrives";
  EXPECT_EQ(keys[0], (Key{'z', 44}));
}

}  // namespace
}  // namespace orbitweave
