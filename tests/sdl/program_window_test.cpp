// Both programs as a user runs them, in a real window: the introduction read
// back from a PrintScreen picture, a typed increment drawn, 0 ending with
// exit status 0; a fatal error shown in a message box when standard error is
// no terminal. Skipped unless on an Xvfb of its own.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flow/message_set.h"
#include "windowed_program.h"
#include "tests/support/screen_cells.h"
#include "tools/png_file.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

struct Build {
  const char* name;
  const MessageSet& (*messages)();
};

void PrintTo(const Build& build, std::ostream* out) { *out << build.name; }

class ProgramInWindow : public ::testing::TestWithParam<Build> {
 protected:
  void SetUp() override {
    if (!on_own_display()) GTEST_SKIP() << own_display_hint;
    program_.emplace(std::string("orbitweave-e2e-") + GetParam().name);
  }

  enum class Focus { take, leave };

  void start(const std::string& program, const std::filesystem::path& stderr_file = {},
             const std::string& audio_driver = "dummy", Focus focus = Focus::take) {
    // No pictures folder in XDG_CONFIG_HOME: screenshots land in the current one.
    const std::string folder = program_->folder().string();
    ASSERT_NO_FATAL_FAILURE(program_->start(
        program, {}, {{"SDL_AUDIODRIVER", audio_driver}, {"XDG_CONFIG_HOME", folder}}, stderr_file));
    if (focus == Focus::take) {
      WindowedProgram::focus_window(GetParam().name);
    } else {
      xdotool("search --sync --name '^" + std::string(GetParam().name) + "$'");  // the window is there
    }
  }

  const char* path() const { return GetParam().name == std::string("orbitweave") ? ORBITWEAVE_PATH : BAANWEVING_PATH; }

  // The newest picture in the folder; temporary files start with a dot.
  fs::path newest_picture() const {
    fs::path newest;
    for (const auto& entry : fs::directory_iterator(program_->folder())) {
      if (entry.path().extension() != ".png" || entry.path().filename().string()[0] == '.') continue;
      if (newest.empty() || entry.last_write_time() > fs::last_write_time(newest)) newest = entry.path();
    }
    return newest;
  }

  // Presses PrintScreen and reads the picture the program saves. The name is
  // taken first and the picture, synced to disk, renamed over it whole: until
  // then the newest name holds an empty file.
  PngFile screenshot() {
    const fs::path before = newest_picture();
    xdotool("key Print");
    PngFile picture;
    picture.error = "no picture saved";
    for (int i = 0; i < 400 && !picture.error.empty(); ++i) {
      std::this_thread::sleep_for(25ms);
      const fs::path newest = newest_picture();
      if (!newest.empty() && newest != before && fs::file_size(newest) > 0) picture = read_png_file(newest.string());
    }
    return picture;
  }

  std::optional<WindowedProgram> program_;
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
  EXPECT_EQ(program_->wait_for_exit(10s), 0);
}

// A signal ends the program as a shell reports it, 128 + the signal's
// number (the window's close button is the normal end, status 0).
TEST_P(ProgramInWindow, EndsOnAStopSignalWith128PlusItsNumber) {
  for (const int number : {SIGINT, SIGTERM, SIGHUP, SIGUSR1}) {
    SCOPED_TRACE("signal " + std::to_string(number));
    start(path(), {}, "dummy", Focus::leave);
    std::this_thread::sleep_for(300ms);  // into the introduction's tune
    ::kill(program_->pid(), number);
    EXPECT_EQ(program_->wait_for_exit(10s), 128 + number);
  }
}

// Standard error goes away under the program (its reader is gone): the
// PrintScreen notices are lost, the screenshots are still saved, and the
// program runs on.
TEST_P(ProgramInWindow, RunsOnWhenItsStandardErrorGoesAway) {
  const fs::path fifo = program_->folder() / "stderr.fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  ASSERT_GE(reader, 0);
  start(path(), fifo);
  ::close(reader);
  std::this_thread::sleep_for(1500ms);
  for (int shot = 0; shot < 2; ++shot) {
    PngFile picture = screenshot();
    EXPECT_EQ(picture.error, "") << "shot " << shot;
  }
  EXPECT_EQ(program_->wait_for_exit(300ms), -2) << "still running";
  ::kill(program_->pid(), SIGTERM);
  EXPECT_EQ(program_->wait_for_exit(10s), 128 + SIGTERM);
}

// A sound driver chosen that finds no sound card: one line says so, and the
// library's own complaints (ALSA's run to eight lines) are not shown.
TEST_P(ProgramInWindow, NoSoundCardIsOneLine) {
  const fs::path errors = program_->folder() / "stderr.txt";
  start(path(), errors, "alsa", Focus::leave);
  std::this_thread::sleep_for(300ms);
  ::kill(program_->pid(), SIGTERM);
  EXPECT_EQ(program_->wait_for_exit(10s), 128 + SIGTERM);
  std::ifstream in(errors);
  std::vector<std::string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  ASSERT_LE(lines.size(), 1u) << lines[0] << "\n" << lines[1];
  if (!lines.empty()) {
    EXPECT_EQ(lines[0].rfind(std::string(GetParam().name) + ": no sound: ", 0), 0u) << lines[0];
  }
}

// A dialog titled `title` as xwininfo lists it ("0x200002"): narrower than
// the program's screen, which has the same title. Empty when there is none.
// xdotool's search does not see SDL's message box.
std::string dialog_titled(const std::string& title) {
  std::FILE* list = ::popen("xwininfo -root -tree", "r");
  if (list == nullptr) return {};
  std::string found;
  char line[512];
  const std::string quoted = " \"" + title + "\":";
  while (std::fgets(line, sizeof line, list) != nullptr) {
    const std::string text = line;
    if (!found.empty() || text.find(quoted) == std::string::npos) continue;
    std::istringstream words(text);
    std::string id, word;
    words >> id;
    int width = 0, height = 0;
    while (words >> word)
      if (std::sscanf(word.c_str(), "%dx%d+", &width, &height) == 2) break;
    if (width > 0 && width < 640) found = id;
  }
  ::pclose(list);
  return found;
}

TEST(FatalErrorInWindow, IsShownInAMessageBoxAfterTheWindowHasGone) {
  if (!on_own_display()) GTEST_SKIP() << own_display_hint;
  WindowedProgram program("orbitweave-fatal-box");
  const fs::path errors = program.folder() / "stderr.txt";  // no terminal
  ASSERT_NO_FATAL_FAILURE(program.start(ORBITWEAVE_PATH, {}, {{"SDL_AUDIODRIVER", "dummy"}}, errors));
  WindowedProgram::focus_window("orbitweave");
  std::this_thread::sleep_for(1500ms);
  xdotool("key x");
  std::this_thread::sleep_for(1000ms);
  xdotool("type --delay 40 1e30");
  xdotool("key Return Return");

  // The box waits for the user; the program ends only when it is closed.
  std::string box;
  for (int i = 0; i < 200 && box.empty(); ++i) {
    std::this_thread::sleep_for(50ms);
    box = dialog_titled("orbitweave");
  }
  ASSERT_NE(box, "") << "no message box";
  EXPECT_EQ(program.wait_for_exit(300ms), -2) << "ended without waiting for the box";
  xdotool("windowfocus --sync " + box);
  xdotool("key Return");
  EXPECT_EQ(program.wait_for_exit(10s), 5);
  std::ifstream in(errors);
  const std::string written((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(written, "Error 5 at pgm-ctr: 19\n");
}

TEST(ScreenshotInWindow, AChosenFolderThatIsNotThereIsMadeAtTheFirstScreenshot) {
  if (!on_own_display()) GTEST_SKIP() << own_display_hint;
  WindowedProgram program("orbitweave-new-folder");
  const fs::path folder = program.folder() / "Pictures" / "orbits";
  ASSERT_NO_FATAL_FAILURE(
      program.start(ORBITWEAVE_PATH, {"--screenshot-dir", folder.string()}, {{"SDL_AUDIODRIVER", "dummy"}}));
  WindowedProgram::focus_window("orbitweave");
  xdotool("key Print");
  bool saved = false;
  for (int i = 0; i < 200 && !saved; ++i) {
    std::this_thread::sleep_for(25ms);
    std::error_code error;
    for (const auto& entry : fs::directory_iterator(folder, error))
      saved = saved || (entry.path().extension() == ".png" && entry.path().filename().string()[0] != '.');
  }
  ASSERT_TRUE(saved) << "no picture in " << folder;
  for (const fs::path& made : {folder.parent_path(), folder})
    EXPECT_EQ(fs::status(made).permissions() & fs::perms::all, fs::perms::owner_all) << made;
  // Ended the normal way, so that its window is gone before the next test.
  ::kill(program.pid(), SIGTERM);
  EXPECT_NE(program.wait_for_exit(10s), -2);
}

INSTANTIATE_TEST_SUITE_P(BothPrograms, ProgramInWindow,
                         ::testing::Values(Build{"orbitweave", english_messages}, Build{"baanweving", dutch_messages}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace orbitweave
