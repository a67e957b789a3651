// The three programs as started from a shell: --help, --version and a bad
// option answered before anything else happens. The window programs run
// without a display, so a bad option that reached the window would show.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "command_line_checks.h"
#include "tests/support/captured_run.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

using Outcome = CapturedRun;

class Programs : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = fs::path(::testing::TempDir()) / ("programs_test-" + std::to_string(getpid()));
    fs::create_directories(folder_);
  }
  void TearDown() override { fs::remove_all(folder_); }

  // No display, no chosen video driver, and a time limit: a program that
  // wrongly went on to its window fails fast instead of hanging the tests.
  Outcome run(const std::string& program, const std::vector<std::string>& arguments) {
    return run_captured(folder_, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30", program,
                        arguments);
  }

  fs::path folder_;
};

struct Program {
  std::string name;
  std::string path;
};

std::vector<Program> programs() {
  std::vector<Program> list = {{"orbitweave-render", ORBITWEAVE_RENDER_PATH}};
#ifdef ORBITWEAVE_PATH
  list.push_back({"orbitweave", ORBITWEAVE_PATH});
  list.push_back({"baanweving", BAANWEVING_PATH});
#endif
  return list;
}

TEST_F(Programs, AnswerHelpVersionAndABadOption) {
  for (const Program& program : programs()) {
    const Outcome help = run(program.path, {"--help"});
    expect_answer(help.status, help.out, help.err, program.name + " --help");

    const Outcome version = run(program.path, {"--version"});
    expect_answer(version.status, version.out, version.err, program.name + " --version");
    EXPECT_EQ(version.out, program.name + " " + ORBITWEAVE_VERSION + "\n");

    const Outcome bad = run(program.path, {"--foo"});
    expect_complaint(bad.status, bad.out, bad.err, "'--foo'", program.name + " --foo");
    EXPECT_EQ(bad.err.rfind(program.name + ": ", 0), 0u) << bad.err;
  }
}

#ifdef ORBITWEAVE_PATH
// No display at all: the program does not start, and says so in one line of
// its own, with nothing from the display libraries (Wayland's complaint
// about a missing XDG_RUNTIME_DIR among them).
TEST_F(Programs, WithoutADisplayEndWithTheirOwnStatusAndOneLine) {
  const struct {
    const char* path;
    std::string line;
  } cases[] = {
      {ORBITWEAVE_PATH, "orbitweave: no display found: set DISPLAY (X11) or WAYLAND_DISPLAY, or run under xvfb-run\n"},
      {BAANWEVING_PATH,
       "baanweving: geen beeldscherm gevonden: zet DISPLAY (X11) of WAYLAND_DISPLAY, of start onder xvfb-run\n"},
  };
  for (const auto& c : cases) {
    const Outcome outcome = run_captured(
        folder_, "env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER -u XDG_RUNTIME_DIR SDL_AUDIODRIVER=dummy timeout 30",
        c.path, {});
    EXPECT_EQ(outcome.status, 3) << c.path;
    EXPECT_EQ(outcome.err, c.line);
    EXPECT_EQ(outcome.out, "");
  }
}
#endif

}  // namespace
}  // namespace orbitweave
