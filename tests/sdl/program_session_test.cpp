// A whole session of the program in a real window with the sound card's
// callback driving the tune (SDL's disk audio driver): the introduction and
// its tune, a key, an increment, a drawing run, the stop tone, a 0. Built
// with ThreadSanitizer it is the race check of the whole platform, so it
// fails on any report in the program's standard error. And the display
// pulled away under the program. Skipped without DISPLAY.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "tools/png_file.h"
#include "windowed_program.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

class ProgramSession : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!on_own_display()) GTEST_SKIP() << own_display_hint;
    program_.emplace("orbitweave-session");
  }

  // Screenshots into the current folder; the sound into a file there. Options
  // the caller gave ThreadSanitizer stay.
  void start() {
    const std::string folder = program_->folder().string();
    const char* tsan_options = std::getenv("TSAN_OPTIONS");
    ASSERT_NO_FATAL_FAILURE(program_->start(ORBITWEAVE_PATH, {},
                                            {{"SDL_AUDIODRIVER", "disk"},
                                             {"SDL_DISKAUDIOFILE", folder + "/sound.raw"},
                                             {"XDG_CONFIG_HOME", folder},
                                             {"TSAN_OPTIONS", tsan_options ? tsan_options : "halt_on_error=1 exitcode=66"}},
                                            program_->folder() / "stderr.txt"));
    WindowedProgram::focus_window("orbitweave");
  }

  std::optional<WindowedProgram> program_;
};

TEST_F(ProgramSession, AWholeSessionWithTheSoundCardRunsCleanAndEndsOnZero) {
  start();
  std::this_thread::sleep_for(2500ms);  // the introduction's tune, then the press-a-key line
  xdotool("key x");
  std::this_thread::sleep_for(1000ms);
  xdotool("type --delay 40 90");
  xdotool("key Return minus Return");
  std::this_thread::sleep_for(2000ms);  // the star pause, then the drawing run
  xdotool("key Print");
  std::this_thread::sleep_for(500ms);
  xdotool("key a");
  std::this_thread::sleep_for(800ms);  // the stop tone
  xdotool("key b");
  std::this_thread::sleep_for(500ms);
  xdotool("key 0 Return");
  const int status = program_->wait_for_exit(30s);
  const std::string errors = read_file(program_->folder() / "stderr.txt");
  EXPECT_EQ(errors.find("ThreadSanitizer"), std::string::npos) << errors;
  EXPECT_EQ(status, 0) << errors;

  // The figure was drawn: the screenshot of the run shows its lines in colour 3.
  std::vector<fs::path> shots;
  for (const auto& entry : fs::directory_iterator(program_->folder())) {
    if (entry.path().extension() == ".png") shots.push_back(entry.path());
  }
  ASSERT_EQ(shots.size(), 1u) << errors;
  const PngFile run = read_png_file(shots[0].string());
  ASSERT_EQ(run.error, "");
  int lines = 0;
  for (std::size_t i = 16 * 640; i < run.indices.size(); ++i) lines += run.indices[i] == 3;
  EXPECT_GT(lines, 100);

  // The tunes reached the sound card: a good part of the samples sound.
  const std::string sound = read_file(program_->folder() / "sound.raw");
  std::size_t loud = 0;
  for (std::size_t i = 0; i + sizeof(float) <= sound.size(); i += sizeof(float)) {
    float sample = 0;
    std::memcpy(&sample, sound.data() + i, sizeof sample);
    loud += std::fabs(sample) > 0.01f;
  }
  EXPECT_GT(loud, 48000u / 4) << "more than a quarter of a second of tone";
}

// An X server of the test's own, to pull away under the program.
class OwnXServer {
 public:
  OwnXServer() {
    int pipe_fds[2];
    if (pipe(pipe_fds) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(pipe_fds[0]);
      const std::string fd = std::to_string(pipe_fds[1]);
      if (!freopen("/dev/null", "w", stderr)) _exit(127);
      execlp("Xvfb", "Xvfb", "-displayfd", fd.c_str(), "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
             static_cast<char*>(nullptr));
      _exit(127);
    }
    close(pipe_fds[1]);
    char number[16] = {};
    const ssize_t got = read(pipe_fds[0], number, sizeof number - 1);
    close(pipe_fds[0]);
    if (got <= 0) return;
    std::string value(number, static_cast<std::size_t>(got));
    while (!value.empty() && value.back() == '\n') value.pop_back();
    display_.assign(1, ':');
    display_.append(value);
    // Xvfb names its display as it starts; on a loaded machine the first
    // connections may still be refused for a moment.
    const std::string probe = "DISPLAY=" + display_ + " xdotool getdisplaygeometry >/dev/null 2>&1";
    for (int i = 0; i < 100 && std::system(probe.c_str()) != 0; ++i) std::this_thread::sleep_for(50ms);
  }
  ~OwnXServer() { stop(); }
  void stop() {
    if (pid_ <= 0) return;
    kill(pid_, SIGTERM);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  const std::string& display() const { return display_; }

 private:
  pid_t pid_ = -1;
  std::string display_;
};

TEST_F(ProgramSession, LosingTheDisplayEndsWithAClearLineAndStatus1) {
  OwnXServer server;
  ASSERT_FALSE(server.display().empty()) << "Xvfb did not start";
  ASSERT_NO_FATAL_FAILURE(program_->start(ORBITWEAVE_PATH, {},
                                          {{"DISPLAY", server.display()}, {"SDL_AUDIODRIVER", "dummy"}},
                                          program_->folder() / "stderr.txt"));
  xdotool("search --sync --name '^orbitweave$'", server.display());
  std::this_thread::sleep_for(300ms);  // into the introduction's tune
  server.stop();
  const int status = program_->wait_for_exit(30s);
  const std::string errors = read_file(program_->folder() / "stderr.txt");
  EXPECT_EQ(status, 1) << errors;
  EXPECT_NE(errors.find("orbitweave: the connection to the display is lost; the program ends\n"), std::string::npos)
      << errors;
  EXPECT_EQ(errors.find("ThreadSanitizer"), std::string::npos) << errors;
}

}  // namespace
}  // namespace orbitweave
