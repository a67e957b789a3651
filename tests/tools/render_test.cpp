// orbitweave-render end to end: its picture is the run drawn directly on a
// simulated screen, and bad arguments are refused with exit status 2.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "platform/sim/sim_platform.h"
#include "png_file.h"
#include "tests/support/screen_cells.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#include "services/text/text_console.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

struct Outcome {
  int status = -1;
  std::string out, err;
};

std::string quoted(const std::string& text) {
  std::string result = "'";
  for (const char c : text) {
    if (c == '\'') {
      result.append("'\\''");
    } else {
      result.push_back(c);
    }
  }
  result.push_back('\'');
  return result;
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Tests may run in parallel processes: each process has its own directory.
fs::path work_directory() {
  const fs::path directory = fs::path(::testing::TempDir()) / ("render_test-" + std::to_string(getpid()));
  fs::create_directories(directory);
  return directory;
}

Outcome render(const std::vector<std::string>& arguments) {
  const fs::path directory = work_directory();
  std::string command = quoted(ORBITWEAVE_RENDER_PATH);
  for (const std::string& argument : arguments) command.append(" ").append(quoted(argument));
  command.append(" >").append(quoted((directory / "out").string()));
  command.append(" 2>").append(quoted((directory / "err").string()));
  const int raw = std::system(command.c_str());
  Outcome outcome;
  outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  outcome.out = file_text(directory / "out");
  outcome.err = file_text(directory / "err");
  return outcome;
}

fs::path output_path(const char* name) {
  const fs::path path = work_directory() / name;
  fs::remove(path);
  return path;
}

// The run as the tool draws it, straight onto a simulated screen.
std::vector<std::uint8_t> drawn_directly(double degrees, bool link, int points, const ParameterText& text) {
  SimPlatform sim;
  Surface surface(sim);
  Keyboard keyboard(sim);
  TextConsole console(surface, keyboard);
  ParameterReader reader(text);
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  surface.set_screen_mode();
  surface.clear_screen();
  surface.set_colour(3);
  console.print_number(degrees);
  console.end_line();
  PathStepper path(surface, reader, figure);
  path.draw_star(320, 240);
  path.start_path((degrees * (4 * std::atan(1.0))) / 180, link, 320, 240);
  for (int i = 1; i < points; ++i) path.step_path();
  return {sim.pixels(), sim.pixels() + screen_width * screen_height};
}

int differing_pixels(const std::vector<std::uint8_t>& a, const std::vector<std::uint8_t>& b) {
  if (a.size() != b.size()) return -1;
  int count = 0;
  for (std::size_t i = 0; i < a.size(); ++i) count += a[i] != b[i];
  return count;
}

class RenderTool : public ::testing::Test {
 protected:
  void TearDown() override { fs::remove_all(work_directory()); }
};

TEST_F(RenderTool, DrawsTheRunAsTheScreenShowsIt) {
  struct Case {
    std::vector<std::string> options;
    double degrees;
    bool link;
    int points;
    const ParameterText& text;
    std::string echo;
  };
  const Case cases[] = {
      {{"--increment", "1", "--points", "5000"}, 1, false, 5000, english_parameter_text(), " 1 "},
      {{"--increment", "-12.5", "--link", "--points", "2000", "--language", "nl"}, -12.5, true, 2000,
       dutch_parameter_text(), "-12.5 "},
      {{"--points", "1", "--increment", "3e1"}, 30, false, 1, english_parameter_text(), " 30 "},
  };
  for (const Case& c : cases) {
    const fs::path path = output_path("picture.png");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--output", path.string()});
    const Outcome outcome = render(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    const PngFile png = read_png_file(path.string());
    ASSERT_EQ(png.error, "");
    ASSERT_EQ(png.width, 640u);
    ASSERT_EQ(png.height, 480u);
    EXPECT_EQ(differing_pixels(png.indices, drawn_directly(c.degrees, c.link, c.points, c.text)), 0)
        << "increment " << c.degrees << (c.link ? ", link" : "");
    EXPECT_EQ(row_text(png.indices.data(), 1).substr(0, c.echo.size()), c.echo);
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
  EXPECT_EQ(outcome.err, "Error 5\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(RenderTool, UnwritableOutputExitsWith1) {
  const Outcome outcome = render({"--increment", "1", "--points", "10", "--output", "/nonexistent-directory/x.png"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err, "");
}

}  // namespace
}  // namespace orbitweave
