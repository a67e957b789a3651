// Both programs as a user runs them, in a real window: the introduction read
// back from a PrintScreen picture, a typed increment drawn, 0 ending with
// exit status 0. Skipped when there is no DISPLAY.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>

#include "flow/message_set.h"
#include "tests/support/screen_cells.h"
#include "tools/png_file.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

void xdotool(const std::string& arguments) {
  ASSERT_EQ(std::system(("xdotool " + arguments + " >/dev/null 2>&1").c_str()), 0) << "xdotool " << arguments;
}

struct Build {
  const char* name;
  const MessageSet& (*messages)();
};

void PrintTo(const Build& build, std::ostream* out) { *out << build.name; }

class ProgramInWindow : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no DISPLAY: run under xvfb-run";
    folder_ = fs::temp_directory_path() / ("orbitweave-e2e-" + std::to_string(getpid()) + "-" + GetParam().name);
    fs::remove_all(folder_);
    fs::create_directories(folder_);
  }
  void TearDown() override {
    if (child_ > 0) {
      kill(child_, SIGKILL);
      waitpid(child_, nullptr, 0);
    }
    fs::remove_all(folder_);
  }

  void start(const std::string& program) {
    child_ = fork();
    ASSERT_GE(child_, 0);
    if (child_ == 0) {
      if (chdir(folder_.c_str()) != 0) _exit(127);
      setenv("SDL_AUDIODRIVER", "dummy", 1);
      setenv("XDG_CONFIG_HOME", folder_.c_str(), 1);  // no pictures folder: screenshots land here
      execl(program.c_str(), program.c_str(), static_cast<char*>(nullptr));
      _exit(127);
    }
    xdotool("search --sync --name '^" + std::string(GetParam().name) + "$' windowfocus --sync");
  }

  // Presses PrintScreen and reads the picture the program saves.
  PngFile screenshot() {
    const auto before = std::distance(fs::directory_iterator(folder_), fs::directory_iterator());
    xdotool("key Print");
    for (int i = 0; i < 200; ++i) {
      std::this_thread::sleep_for(25ms);
      if (std::distance(fs::directory_iterator(folder_), fs::directory_iterator()) > before) break;
    }
    fs::path newest;
    for (const auto& entry : fs::directory_iterator(folder_)) {
      if (newest.empty() || entry.last_write_time() > fs::last_write_time(newest)) newest = entry.path();
    }
    std::this_thread::sleep_for(50ms);  // the picture is renamed into place whole
    return read_png_file(newest.string());
  }

  int wait_for_exit() {
    for (int i = 0; i < 400; ++i) {
      int status = 0;
      if (waitpid(child_, &status, WNOHANG) == child_) {
        child_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(25ms);
    }
    return -2;
  }

  fs::path folder_;
  pid_t child_ = -1;
};

TEST_P(ProgramInWindow, ShowsTheIntroductionDrawsAnIncrementAndEndsOnZero) {
  const MessageSet& messages = GetParam().messages();
  start(GetParam().name == std::string("orbitweave") ? ORBITWEAVE_PATH : BAANWEVING_PATH);

  std::this_thread::sleep_for(1500ms);  // the tune, then the press-a-key line
  PngFile intro = screenshot();
  ASSERT_EQ(intro.error, "");
  const std::string title = row_text(intro.indices.data(), 3);
  EXPECT_EQ(title.substr(0, messages.title_line.size()), messages.title_line);
  EXPECT_EQ(row_text(intro.indices.data(), 24).substr(16, 25), messages.credits_line);
  EXPECT_EQ(row_text(intro.indices.data(), 27).substr(17, 20), messages.press_key_line);

  xdotool("key x");
  std::this_thread::sleep_for(1000ms);
  xdotool("type --delay 40 90");
  xdotool("key Return minus Return");
  std::this_thread::sleep_for(1500ms);  // the star pause, then the figure
  PngFile run = screenshot();
  ASSERT_EQ(run.error, "");
  EXPECT_EQ(row_text(run.indices.data(), 1).substr(0, 4), " 90 ");
  int lines = 0;
  for (std::size_t i = 16 * 640; i < run.indices.size(); ++i) lines += run.indices[i] == 3;
  EXPECT_GT(lines, 100) << "the linked figure in colour 3";

  xdotool("key a");
  std::this_thread::sleep_for(500ms);  // the stop tone
  xdotool("key b");
  std::this_thread::sleep_for(300ms);
  xdotool("key 0 Return");
  EXPECT_EQ(wait_for_exit(), 0);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramInWindow,
                         ::testing::Values(Build{"orbitweave", english_messages}, Build{"baanweving", dutch_messages}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbitweave
