// orbitweave-render end to end: it draws the committed golden pictures pixel
// for pixel (tests/data/golden), and bad arguments are refused with exit
// status 2.
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/gif_file.h"
#include "platform/platform.h"
#include "png_file.h"
#include "tests/support/captured_run.h"
#include "tests/support/picture_list.h"
#include "tests/support/screen_cells.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

using Outcome = CapturedRun;

// Tests may run in parallel processes: each process has its own directory.
fs::path work_directory() {
  const fs::path directory = fs::path(::testing::TempDir()) / ("render_test-" + std::to_string(getpid()));
  fs::create_directories(directory);
  return directory;
}

Outcome render(const std::vector<std::string>& arguments) {
  return run_captured(work_directory(), "", ORBITWEAVE_RENDER_PATH, arguments);
}

fs::path output_path(const char* name) {
  const fs::path path = work_directory() / name;
  fs::remove(path);
  return path;
}

const fs::path golden_directory = fs::path(ORBITWEAVE_TEST_DATA_DIR) / "golden";

std::vector<ListedPicture> golden_cases() { return read_picture_list(golden_directory / "cases.txt"); }

// Where two screens differ: how many pixels, the first one, the box around
// them all, and what the echo at the start of row 1 reads in each.
::testing::AssertionResult same_screen(const PngFile& expected, const PngFile& actual) {
  const std::size_t screen_size = std::size_t{screen_width} * screen_height;
  if (expected.indices.size() != screen_size || actual.indices.size() != screen_size) {
    return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                         << expected.width << " x " << expected.height;
  }
  const int width = static_cast<int>(expected.width);
  int count = 0, first = -1, left = width, right = -1, top = -1, bottom = -1;
  for (int i = 0; i < static_cast<int>(expected.indices.size()); ++i) {
    if (expected.indices[i] == actual.indices[i]) continue;
    if (count++ == 0) first = i;
    left = std::min(left, i % width);
    right = std::max(right, i % width);
    if (top < 0) top = i / width;
    bottom = i / width;
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels differ, first at (" << first % width << ", " << first / width << "): colour "
         << int(actual.indices[first]) << ", expected " << int(expected.indices[first]) << "; all within x " << left
         << ".." << right << ", y " << top << ".." << bottom << "; row 1 starts \""
         << row_text(actual.indices.data(), 1).substr(0, 16) << "\", expected \""
         << row_text(expected.indices.data(), 1).substr(0, 16) << "\"";
}

class RenderTool : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(work_directory()); }
};

TEST_F(RenderTool, DrawsTheGoldenPictures) {
  const std::vector<ListedPicture> cases = golden_cases();
  ASSERT_GE(cases.size(), 3u) << "cases.txt in " << golden_directory;
  for (const ListedPicture& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path path = output_path("picture.png");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--output", path.string()});
    const Outcome outcome = render(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    const PngFile golden = read_png_file((golden_directory / c.name).string());
    ASSERT_EQ(golden.error, "");
    const PngFile drawn = read_png_file(path.string());
    ASSERT_EQ(drawn.error, "");
    EXPECT_TRUE(same_screen(golden, drawn))
        << "if the picture is meant to change, run tests/data/make-golden.sh and look at the new pictures";
  }
}

// The golden pictures are what they claim to be, whatever drew them.
TEST_F(RenderTool, GoldenPicturesShowTheEchoOfTheirIncrement) {
  const std::pair<const char*, const char*> echoes[] = {
      {"dots-1-degree.png", " 1 "},
      {"linked-721-degrees.png", " 721 "},
      {"dutch-linked-minus-12.5.png", "-12.5 "},
      {"first-point-only-3e1.png", " 30 "},
  };
  for (const auto& [file, echo] : echoes) {
    const PngFile golden = read_png_file((golden_directory / file).string());
    ASSERT_EQ(golden.error, "");
    ASSERT_EQ(golden.indices.size(), std::size_t{screen_width} * screen_height) << file;
    // The figure reaches into row 1 further right.
    EXPECT_EQ(row_text(golden.indices.data(), 1).substr(0, 8), (echo + std::string(8, ' ')).substr(0, 8)) << file;
    for (int column = 1; column <= static_cast<int>(std::string_view(echo).size()); ++column) {
      const CellText cell = read_cell(golden.indices.data(), 1, column);
      if (cell.byte != ' ') {
        EXPECT_EQ(cell.colour, 3) << file << " column " << column;
      }
    }
    EXPECT_EQ(golden.indices[236 * screen_width + 320], 14) << file << ": the star";
  }
}

TEST_F(RenderTool, HelpGoesToStandardOutput) {
  const Outcome outcome = render({"--help"});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.out.rfind("usage: orbitweave-render --increment DEGREES", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

TEST_F(RenderTool, BadArgumentsExitWith2AndOneLine) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--frobnicate", "--increment", "1", "--output", "x.png"},
      {"--output", "x.png", "--increment"},
      {"--increment", "1"},
      {"--output", "x.png"},
      {"--increment", "abc", "--output", "x.png"},
      {"--increment", "1x", "--output", "x.png"},
      {"--increment", " 1", "--output", "x.png"},
      {"--increment", "", "--output", "x.png"},
      {"--increment", "inf", "--output", "x.png"},
      {"--increment", "nan", "--output", "x.png"},
      {"--increment", "1e999", "--output", "x.png"},
      {"--increment", "+-1", "--output", "x.png"},
      {"--increment", "1", "--points", "0", "--output", "x.png"},
      {"--increment", "1", "--points", "-3", "--output", "x.png"},
      {"--increment", "1", "--points", "1.5", "--output", "x.png"},
      {"--increment", "1", "--points", "many", "--output", "x.png"},
      {"--increment", "1", "--language", "fr", "--output", "x.png"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    for (const std::string& a : arguments) shown += "[" + a + "] ";
    const Outcome outcome = render(arguments);
    EXPECT_EQ(outcome.status, 2) << shown;
    EXPECT_EQ(outcome.out, "") << shown;
    ASSERT_FALSE(outcome.err.empty()) << shown;
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << shown << outcome.err;
  }
}

TEST_F(RenderTool, FatalErrorOfTheRunIsReportedWithItsCode) {
  const fs::path path = output_path("never.png");
  const Outcome outcome = render({"--increment", "1e21", "--output", path.string()});
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.err, "Error 5: the increment is too large for the arms' phases\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(RenderTool, OutputDashWritesThePictureToStandardOutput) {
  const fs::path path = output_path("file.png");
  ASSERT_EQ(render({"--increment", "721", "--link", "--points", "300", "--output", path.string()}).status, 0);
  const Outcome outcome = render({"--increment", "721", "--link", "--points", "300", "--output", "-"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, file_text(path)) << "the same bytes as the file";
  EXPECT_FALSE(fs::exists(work_directory() / "-")) << "no file named -";
}

TEST_F(RenderTool, UnwritableOutputExitsWith1) {
  const Outcome outcome = render({"--increment", "1", "--points", "10", "--output", "/nonexistent-directory/x.png"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err, "");
}

// Frame k of F is the screen after ceil(N k / F) points, exactly as the PNG
// of that many points shows it, and the last frame is the --output picture.
TEST_F(RenderTool, AnimationFramesAreTheScreensAfterTheirPoints) {
  const fs::path gif_path = output_path("filling.gif");
  const fs::path last_path = output_path("last.png");
  const Outcome outcome = render({"--increment", "721", "--link", "--points", "1000", "--frames", "3",
                                  "--animation", gif_path.string(), "--output", last_path.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const GifAnimation gif = read_gif_animation(gif_path.string());
  ASSERT_EQ(gif.error, "");
  EXPECT_TRUE(gif.loops_forever);
  ASSERT_EQ(gif.frames.size(), 3u);
  const char* frame_points[] = {"334", "667", "1000"};
  for (std::size_t k = 0; k < gif.frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k + 1));
    EXPECT_EQ(gif.frames[k].delay_cs, k + 1 == gif.frames.size() ? 300 : 10);
    const fs::path png_path = output_path("frame.png");
    ASSERT_EQ(render({"--increment", "721", "--link", "--points", frame_points[k], "--output", png_path.string()})
                  .status,
              0);
    PngFile frame = read_png_file(png_path.string());
    ASSERT_EQ(frame.error, "");
    PngFile from_gif = frame;
    from_gif.indices = gif.frames[k].screen;
    EXPECT_TRUE(same_screen(frame, from_gif));
  }
  EXPECT_EQ(read_png_file(last_path.string()).indices, gif.frames.back().screen);
}

TEST_F(RenderTool, AnimationIntoAnUnwritablePlaceLeavesNothing) {
  const fs::path folder = output_path("folder");
  fs::create_directories(folder);
  const Outcome outcome = render({"--increment", "1", "--points", "100", "--animation", folder.string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("folder"), std::string::npos) << outcome.err;
  EXPECT_TRUE(fs::is_empty(folder));
}

// On a terminal a long render shows its progress; Ctrl+C then ends it with
// status 130, the bar cleared and no file left behind.
TEST_F(RenderTool, ProgressOnATerminalAndCtrlCLeavesNothing) {
  const fs::path folder = output_path("interrupted");
  fs::create_directories(folder);
  const std::string png = (folder / "never.png").string();
  const std::string gif = (folder / "never.gif").string();
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  ASSERT_GE(child, 0);
  if (child == 0) {
    execl(ORBITWEAVE_RENDER_PATH, ORBITWEAVE_RENDER_PATH, "--increment", "1", "--points", "4000000000", "--output",
          png.c_str(), "--animation", gif.c_str(), static_cast<char*>(nullptr));
    _exit(127);
  }
  std::string shown;
  const auto give_up_at = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (shown.find("points") == std::string::npos && std::chrono::steady_clock::now() < give_up_at) {
    pollfd ready{terminal, POLLIN, 0};
    if (::poll(&ready, 1, 100) <= 0) continue;
    char buffer[512];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  EXPECT_NE(shown.find(" / 4000000000 points"), std::string::npos) << shown;
  ::kill(child, SIGINT);
  for (;;) {  // the rest of what it wrote, until it closes the terminal
    char buffer[512];
    const ssize_t n = ::read(terminal, buffer, sizeof buffer);
    if (n <= 0) break;
    shown.append(buffer, static_cast<std::size_t>(n));
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ::close(terminal);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
  EXPECT_EQ(shown.substr(shown.size() - 4), "\r\x1b[K") << "the bar is cleared";
  EXPECT_TRUE(fs::is_empty(folder)) << "no picture, no temporary file";
}

TEST_F(RenderTool, NoProgressWhenStandardErrorIsNoTerminal) {
  const fs::path path = output_path("quiet.png");
  const Outcome outcome = render({"--increment", "1", "--points", "12000000", "--output", path.string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

}  // namespace
}  // namespace orbitweave
