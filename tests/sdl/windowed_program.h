// A real program started in a window for an end-to-end test, in a folder of
// its own:
//
//   WindowedProgram program("orbitweave-paced");   // makes the folder
//   program.start(ORBITWEAVE_PATH, {"--points-per-second", "2000"},
//                 {{"SDL_AUDIODRIVER", "dummy"}}, program.folder() / "stderr.txt");
//   program.focus_window("orbitweave");
//   xdotool("key 0 Return");
//   EXPECT_EQ(program.wait_for_exit(10s), 0);
//
// The destructor kills a program still running and removes the folder, so a
// failed assertion leaves nothing behind. Needs an X server and xdotool.
// Also for the window tests: whether they run on an Xvfb of their own,
// xdotool and other commands, and this process's standard error caught.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace orbitweave {

// True when this process runs on the Xvfb that tests/support/run-test.sh
// started for it (as CTest runs every window test): a window test skips on
// any other display, which may be the user's own.
bool on_own_display();
inline constexpr const char* own_display_hint = "not on an Xvfb of its own: run it through ctest";

// What `command`'s standard output said (popen).
std::string run_command(const std::string& command);

// Standard error of this process, caught in a file while a test runs.
//
//   CaughtStderr caught;
//   ...;                                 // what writes to standard error
//   EXPECT_EQ(caught.text(), "...");     // restores standard error first
class CaughtStderr {
 public:
  CaughtStderr();
  ~CaughtStderr() { text(); }
  CaughtStderr(const CaughtStderr&) = delete;
  CaughtStderr& operator=(const CaughtStderr&) = delete;
  std::string text();

 private:
  std::filesystem::path file_;
  int saved_ = -1;
  std::string text_;
};

// Runs xdotool with `arguments`, on `display` when given, and fails the test
// unless it succeeds.
void xdotool(const std::string& arguments, const std::string& display = "");

class WindowedProgram {
 public:
  using Environment = std::vector<std::pair<std::string, std::string>>;

  // The folder is `name` and this process's id under the temporary directory.
  explicit WindowedProgram(const std::string& name);
  ~WindowedProgram();
  WindowedProgram(const WindowedProgram&) = delete;
  WindowedProgram& operator=(const WindowedProgram&) = delete;

  // Starts `program` in the folder with `environment` added to this process's
  // own; its standard error goes to `stderr_file` when one is given.
  void start(const std::string& program, const std::vector<std::string>& arguments, const Environment& environment,
             const std::filesystem::path& stderr_file = {});

  // Waits until the window titled `name` is mapped and gives it the
  // keyboard focus, asking again while the X server refuses.
  static void focus_window(const std::string& name);

  // The exit status; -1 when a signal ended it, -2 when it still runs after
  // `timeout`.
  int wait_for_exit(std::chrono::milliseconds timeout);

  pid_t pid() const { return child_; }
  const std::filesystem::path& folder() const { return folder_; }

 private:
  std::filesystem::path folder_;
  pid_t child_ = -1;
};

}  // namespace orbitweave
