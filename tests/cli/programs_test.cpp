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
  return result + "'";
}

std::string file_text(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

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
    std::string command = "cd ";
    command.append(quoted(folder_.string()))
        .append(" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER timeout 30 ")
        .append(quoted(program));
    for (const std::string& argument : arguments) command.append(" ").append(quoted(argument));
    command.append(" >out 2>err");
    const int raw = std::system(command.c_str());
    Outcome outcome;
    outcome.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    outcome.out = file_text(folder_ / "out");
    outcome.err = file_text(folder_ / "err");
    return outcome;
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

}  // namespace
}  // namespace orbitweave
