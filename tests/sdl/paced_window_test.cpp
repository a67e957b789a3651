// A paced run of orbitweave in a real window, end to end: every screenshot
// taken while it draws is the render tool's picture of the same run after
// some number of points, the first near the rate times the time drawn; the
// drawing costs little CPU; a key stops it at once; 0 then ends the program
// with exit status 0. The title tells the run, the wheel sets its pace, and
// the right button saves the screen, which the render tool draws from the
// count the title gives.
// Skipped unless on an Xvfb of its own (see on_own_display).
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"
#include "tests/support/screen_cells.h"
#include "tools/png_file.h"
#include "windowed_program.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr int points_per_second = 2000;
constexpr std::uint8_t dot_colour = 11;

double seconds_between(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}

int dots(const PngFile& picture) {
  return static_cast<int>(std::count(picture.indices.begin(), picture.indices.end(), dot_colour));
}

class PacedWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_own_display()) GTEST_SKIP() << own_display_hint;
    program_.emplace("orbitweave-paced");
    folder_ = program_->folder();
    fs::create_directories(folder_ / "shots");
  }

  // Standard error goes to a file, where each saved screenshot's path turns up.
  void start() {
    const std::string shots = (folder_ / "shots").string();
    ASSERT_NO_FATAL_FAILURE(program_->start(
        ORBITWEAVE_PATH, {"--points-per-second", std::to_string(points_per_second), "--screenshot-dir", shots},
        {{"SDL_AUDIODRIVER", "dummy"}, {"XDG_CONFIG_HOME", folder_.string()}}, folder_ / "stderr.txt"));
    WindowedProgram::focus_window("orbitweave");
  }

  std::vector<std::string> error_lines() const {
    std::ifstream in(folder_ / "stderr.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
  }

  // Presses PrintScreen (or `action`) and reads the picture whose path the
  // program reports; the path is written once the file is whole.
  PngFile screenshot(const std::string& action = "key Print") {
    const std::size_t before = error_lines().size();
    xdotool(action);
    std::vector<std::string> lines;
    for (int i = 0; i < 200 && lines.size() <= before; ++i) {
      std::this_thread::sleep_for(25ms);
      lines = error_lines();
    }
    PngFile none;
    if (lines.size() <= before) {
      none.error = "no screenshot reported on standard error";
      return none;
    }
    const std::string path = lines[before];
    static const std::regex name(R"(.*/shots/orbitweave-\d{8}-\d{6}(-\d+)?\.png)");
    if (!std::regex_match(path, name)) {
      none.error = "unexpected report: " + path;
      return none;
    }
    return read_png_file(path);
  }

  PngFile render(int points) { return render(std::to_string(points), "1"); }
  PngFile render(const std::string& points, const std::string& increment) {
    const fs::path out = folder_ / "render.png";
    const std::string command = std::string(ORBITWEAVE_RENDER_PATH) + " --increment " + increment + " --points " +
                                points + " --output '" + out.string() + "'";
    PngFile picture;
    if (std::system(command.c_str()) != 0) {
      picture.error = "failed: " + command;
      return picture;
    }
    return read_png_file(out.string());
  }

  // The dots the run has drawn only ever grow, so the fewest points whose
  // picture holds every dot of `shown` is found by halving; the run shows
  // exactly that picture, or none. 0 when no render up to `most` holds them.
  int points_shown(const PngFile& shown, int most) {
    const auto holds_every_dot = [&](int points) {
      const PngFile drawn = render(points);
      if (!drawn.error.empty() || drawn.indices.size() != shown.indices.size()) return false;
      for (std::size_t i = 0; i < shown.indices.size(); ++i) {
        if (shown.indices[i] == dot_colour && drawn.indices[i] != dot_colour) return false;
      }
      return true;
    };
    if (!holds_every_dot(most)) return 0;
    int low = 1, high = most;  // holds_every_dot(high), and nothing below low does
    while (low < high) {
      const int middle = low + (high - low) / 2;
      if (holds_every_dot(middle)) {
        high = middle;
      } else {
        low = middle + 1;
      }
    }
    return high;
  }

  // utime + stime of the whole program, every thread, in seconds.
  double cpu_seconds() const {
    std::ifstream in("/proc/" + std::to_string(program_->pid()) + "/stat");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    std::istringstream fields(text.substr(text.rfind(')') + 2));  // the name may hold blanks
    std::string field;
    for (int i = 3; i < 14; ++i) fields >> field;  // state .. cmajflt
    long user = 0, system = 0;
    fields >> user >> system;
    return static_cast<double>(user + system) / static_cast<double>(sysconf(_SC_CLK_TCK));
  }

  // The window's title and its submatches, once it matches `pattern`; empty
  // when it never does within five seconds.
  std::vector<std::string> title_matching(const std::string& pattern) {
    const std::regex wanted(pattern);
    std::string title;
    for (int i = 0; i < 100; ++i) {
      title = run_command("xdotool search --name '^orbitweave' getwindowname 2>/dev/null");
      while (!title.empty() && title.back() == '\n') title.pop_back();
      std::smatch match;
      if (std::regex_match(title, match, wanted)) return {match.begin(), match.end()};
      std::this_thread::sleep_for(50ms);
    }
    ADD_FAILURE() << "the title stayed \"" << title << "\", not " << pattern;
    return {};
  }

  std::optional<WindowedProgram> program_;
  fs::path folder_;
};

TEST_F(PacedWindow, ShowsTheRenderedRunAtItsRateCheaplyAndStopsOnAKey) {
  start();
  std::this_thread::sleep_for(1500ms);  // the tune, then the press-a-key line
  xdotool("key x");
  std::this_thread::sleep_for(1000ms);
  xdotool("type --delay 40 1");
  xdotool("key Return Return");  // no link
  // The star pause lasts 18 ticks, 0.93 to 0.99 s; then the first point.
  const Clock::time_point first_point = Clock::now() + 960ms;

  std::this_thread::sleep_for(1300ms);
  const Clock::time_point cpu_from = Clock::now();
  const double cpu_before = cpu_seconds();
  std::this_thread::sleep_for(3000ms);
  const double cpu_share = (cpu_seconds() - cpu_before) / seconds_between(cpu_from, Clock::now());
  std::printf("CPU while drawing %d points a second: %.1f %% of one core\n", points_per_second, 100 * cpu_share);
  EXPECT_LT(cpu_share, 0.25) << "paced drawing should sleep between batches";

  const double drawn_s = seconds_between(first_point, Clock::now());
  const PngFile paced = screenshot();
  ASSERT_EQ(paced.error, "");
  ASSERT_EQ(paced.indices.size(), std::size_t{screen_width} * screen_height);
  EXPECT_EQ(row_text(paced.indices.data(), 1).substr(0, 3), " 1 ");
  const double expected = points_per_second * drawn_s;
  // PrintScreen in the middle of the drawing: each picture is a whole
  // number of points, never a point half drawn.
  std::vector<PngFile> shots{paced};
  for (int i = 0; i < 3; ++i) {
    std::this_thread::sleep_for(150ms);
    shots.push_back(screenshot());
  }
  int points = 0;
  for (std::size_t i = 0; i < shots.size(); ++i) {
    const PngFile& shot = shots[i];
    ASSERT_EQ(shot.error, "") << "screenshot " << i;
    const int most = static_cast<int>(3 * expected) + 2 * points_per_second;
    const int shown = points_shown(shot, most);
    ASSERT_GE(shown, points) << "screenshot " << i << ": fewer dots than before, or more than " << most << " points draw";
    const PngFile rendered = render(shown);
    ASSERT_EQ(rendered.error, "");
    EXPECT_TRUE(rendered.indices == shot.indices) << "screenshot " << i << ": no number of points draws it";
    if (i == 0) {
      std::printf("the screen after %.2f s of drawing shows %d points (%.0f expected)\n", drawn_s, shown, expected);
      EXPECT_GE(shown, 0.5 * expected);
      EXPECT_LE(shown, 1.5 * expected);
    }
    points = shown;
  }

  xdotool("key y");  // stops the run; the stop tone then waits for a key
  const PngFile stopped = screenshot();
  std::this_thread::sleep_for(500ms);
  const PngFile later = screenshot();
  ASSERT_EQ(stopped.error, "");
  ASSERT_EQ(later.error, "");
  EXPECT_GT(dots(stopped), dots(paced)) << "the run went on until the key";
  EXPECT_TRUE(later.indices == stopped.indices) << dots(later) - dots(stopped) << " dots after the key";

  xdotool("key z");
  std::this_thread::sleep_for(300ms);
  xdotool("key 0 Return");
  EXPECT_EQ(program_->wait_for_exit(10s), 0);
}

TEST_F(PacedWindow, TheTitleTellsTheRunTheWheelSetsItsPaceAndTheRightButtonSavesIt) {
  start();
  xdotool("search --sync --onlyvisible --name '^orbitweave$' mousemove --window %1 320 240");
  std::this_thread::sleep_for(1500ms);
  xdotool("key x");
  std::this_thread::sleep_for(1000ms);
  std::vector<std::string> match;
  const std::string running = R"(orbitweave - 137\.5 degrees, dots - ([0-9 ]+) points - )";
  const std::string stopped = R"(orbitweave - 137\.5 degrees, dots - stopped after ([0-9]+) points)";
  const auto draw = [&] {
    xdotool("type --delay 40 137.5");
    xdotool("key Return Return");  // dots
  };
  // The screen the title counts, saved by the right button, is the render of that count.
  const auto stop_and_compare = [&](const char* key) {
    xdotool(std::string("key ") + key);
    match = title_matching(stopped);
    ASSERT_EQ(match.size(), 2u);
    const std::string points = match[1];
    const PngFile shown = screenshot("click 3");
    ASSERT_EQ(shown.error, "");
    const PngFile rendered = render(points, "137.5");
    ASSERT_EQ(rendered.error, "");
    EXPECT_TRUE(rendered.indices == shown.indices) << "the screen after " << points << " points is not the render's";
    xdotool(std::string("key ") + key);  // the next question: the title is the program's name again
    match = title_matching("orbitweave");
  };
  const auto count = [](std::string text) {
    text.erase(std::remove(text.begin(), text.end(), ' '), text.end());
    return std::stoull(text);
  };

  // One notch up is the next rung; down from there to the slowest, a
  // hundred points a second, which the count follows.
  draw();
  match = title_matching(running + "2 000 points a second");
  xdotool("click 4");
  match = title_matching(running + "3 000 points a second");
  xdotool("click --repeat 4 --delay 30 5");
  match = title_matching(running + "100 points a second");
  ASSERT_EQ(match.size(), 2u);
  const std::uint64_t before = count(match[1]);
  std::this_thread::sleep_for(2000ms);
  match = title_matching(running + "100 points a second");
  ASSERT_EQ(match.size(), 2u);
  const std::uint64_t after = count(match[1]);
  EXPECT_GE(after - before, 100u) << "two seconds at 100 points a second, told a few times a second";
  EXPECT_LE(after - before, 300u);
  ASSERT_NO_FATAL_FAILURE(stop_and_compare("y"));

  // The next run keeps the pace; up to full speed, and the wheel's end.
  draw();
  match = title_matching(running + "100 points a second");
  xdotool("click --repeat 12 --delay 30 4");
  match = title_matching(running + "full speed");
  std::this_thread::sleep_for(300ms);
  ASSERT_NO_FATAL_FAILURE(stop_and_compare("z"));
  xdotool("key 0 Return");
  EXPECT_EQ(program_->wait_for_exit(10s), 0);
}

}  // namespace
}  // namespace orbitweave
