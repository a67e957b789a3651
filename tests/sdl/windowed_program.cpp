// The child is prepared entirely before fork(): between fork() and exec()
// only setenv, chdir, open and dup2 run.
#include "windowed_program.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace orbitweave {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

// Runs shell commands for the window tests, diverts this process's standard error into a file, and
// manages one child program in a folder of its own. start() forks and stores the child's id in
// child_; wait_for_exit() polls and reaps it, and the destructor kills what is left. A child_ of
// -1 means there is nothing to kill.
int run_xdotool(const std::string& arguments, const std::string& display) {
  const std::string on = display.empty() ? "" : "DISPLAY=" + display + " ";
  return std::system((on + "xdotool " + arguments + " >/dev/null 2>&1").c_str());
}

}  // namespace

// A command that cannot be started gives an empty string, and the exit status is dropped.
std::string run_command(const std::string& command) {
  std::string output;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe) != nullptr) output += buffer;
    ::pclose(pipe);
  }
  return output;
}

CaughtStderr::CaughtStderr()
    : file_(std::filesystem::temp_directory_path() / ("orbitweave-stderr-" + std::to_string(::getpid()))) {
  // Text buffered earlier must still go to the old standard error.
  std::fflush(stderr);
  saved_ = ::dup(2);
  std::FILE* out = std::fopen(file_.c_str(), "w");
  ::dup2(::fileno(out), 2);
  // Closes only the extra descriptor; descriptor 2 keeps the file open.
  std::fclose(out);
}

// Only the first call restores and reads; later ones, the destructor's included, return the stored
// text.
std::string CaughtStderr::text() {
  if (saved_ >= 0) {
    std::fflush(stderr);
    ::dup2(saved_, 2);
    ::close(saved_);
    saved_ = -1;
    std::ifstream in(file_);
    std::ostringstream all;
    all << in.rdbuf();
    text_ = all.str();
    std::filesystem::remove(file_);
  }
  return text_;
}

bool on_own_display() {
  const char* display = std::getenv("DISPLAY");
  const char* own = std::getenv("ORBITWEAVE_OWN_DISPLAY");
  return display != nullptr && own != nullptr && std::string(display) == own;
}

void xdotool(const std::string& arguments, const std::string& display) {
  // A failed ASSERT leaves only this function; the calling test goes on.
  ASSERT_EQ(run_xdotool(arguments, display), 0) << "xdotool " << arguments;
}

WindowedProgram::WindowedProgram(const std::string& name)
    : folder_(fs::temp_directory_path() / (name + "-" + std::to_string(getpid()))) {
  fs::remove_all(folder_);
  fs::create_directories(folder_);
}

WindowedProgram::~WindowedProgram() {
  // Essential: kill() with -1 would signal every process it may reach.
  if (child_ > 0) {
    kill(child_, SIGKILL);
    waitpid(child_, nullptr, 0);
  }
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
}

void WindowedProgram::start(const std::string& program, const std::vector<std::string>& arguments,
                            const Environment& environment, const fs::path& stderr_file) {
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::string errors = stderr_file.string();

  child_ = fork();
  ASSERT_GE(child_, 0);
  if (child_ != 0) return;
  if (chdir(folder_.c_str()) != 0) _exit(127);
  if (!errors.empty()) {
    // Opened after chdir, so a relative path lands in the folder.
    const int fd = open(errors.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (fd < 0 || dup2(fd, 2) < 0) _exit(127);
  }
  for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
  execv(program.c_str(), argv.data());
  // Reached only when execv fails; _exit skips the exit handlers inherited from the test.
  _exit(127);
}

// On a busy machine the window may be found before it is mapped, and the X
// server then refuses it the focus: wait until it is visible, and ask again.
void WindowedProgram::focus_window(const std::string& name) {
  // The anchors keep "orbitweave" from matching "orbitweave-keys".
  const std::string window = "search --sync --onlyvisible --name '^" + name + "$'";
  constexpr int attempts = 50;
  for (int attempt = 1; attempt <= attempts; ++attempt) {
    if (run_xdotool(window + " windowfocus --sync", "") == 0) return;
    std::this_thread::sleep_for(100ms);
  }
  FAIL() << "xdotool could not give the focus to the window " << name << " in " << attempts << " attempts";
}

int WindowedProgram::wait_for_exit(std::chrono::milliseconds timeout) {
  constexpr auto poll = 25ms;
  // Counts only the sleeps: 10 s means 400 polls, and a timeout of 0 returns -2 without looking.
  for (auto waited = 0ms; waited < timeout; waited += poll) {
    int status = 0;
    if (waitpid(child_, &status, WNOHANG) == child_) {
      // The id may be reused once reaped, so the destructor must not kill it.
      child_ = -1;
      return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    std::this_thread::sleep_for(poll);
  }
  return -2;
}

}  // namespace orbitweave
