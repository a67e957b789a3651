// orbitweave-render stopped: its progress on a terminal and Ctrl+C, every
// stop signal, a write blocked on a FIFO, and a reader that goes away; each
// ends with the shell's status for it and leaves no file behind.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "interrupted_render.h"
#include "render_tool.h"
#include "tests/support/captured_run.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// On a terminal a long render shows its progress; Ctrl+C then ends it with
// status 130, the bar cleared and no file left behind.
TEST_F(RenderTool, ProgressOnATerminalAndCtrlCLeavesNothing) {
  const fs::path folder = output_path("interrupted");
  fs::create_directories(folder);
  const std::string png = (folder / "never.png").string();
  const std::string gif = (folder / "never.gif").string();
  const InterruptedRender run = interrupt_render(
      {"--increment", "1", "--points", "4000000000", "--output", png, "--animation", gif}, "points");
  EXPECT_NE(run.shown.find(" / 4,000,000,000 points"), std::string::npos) << run.shown;
  EXPECT_EQ(run.status, 130);
  EXPECT_EQ(run.shown.substr(run.shown.size() - 4), "\r\x1b[K") << "the bar is cleared";
  EXPECT_TRUE(fs::is_empty(folder)) << "no picture, no temporary file";
}

TEST_F(RenderTool, NoProgressWhenStandardErrorIsNoTerminal) {
  const fs::path path = output_path("quiet.png");
  const CapturedRun outcome = render({"--increment", "1", "--points", "12000000", "--output", path.string()});
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.err, "");
}

// The render tool started in the background, its standard output on
// `out_fd` (-1: /dev/null) and its standard error on /dev/null.
class RunningRender {
 public:
  RunningRender(const std::vector<std::string>& arguments, int out_fd = -1) {
    std::vector<char*> argv{const_cast<char*>(ORBITWEAVE_RENDER_PATH)};
    for (const std::string& a : arguments) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_ = ::fork();
    if (pid_ != 0) return;
    const int null = ::open("/dev/null", O_WRONLY);
    ::dup2(out_fd >= 0 ? out_fd : null, STDOUT_FILENO);
    ::dup2(null, STDERR_FILENO);
    ::execv(ORBITWEAVE_RENDER_PATH, argv.data());
    ::_exit(127);
  }
  ~RunningRender() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
  }
  RunningRender(const RunningRender&) = delete;
  RunningRender& operator=(const RunningRender&) = delete;

  void signal(int number) const { ::kill(pid_, number); }

  // The exit status; -1 when a signal ended it, -2 when it still runs after
  // `timeout`.
  int wait_for_exit(std::chrono::milliseconds timeout) {
    const auto give_up_at = std::chrono::steady_clock::now() + timeout;
    do {
      int status = 0;
      if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    } while (std::chrono::steady_clock::now() < give_up_at);
    return -2;
  }

 private:
  pid_t pid_ = -1;
};

std::vector<std::string> temporaries_in(const fs::path& folder) {
  std::vector<std::string> found;
  for (const auto& entry : fs::directory_iterator(folder)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) found.push_back(entry.path());
  }
  return found;
}

// A FIFO's reader that takes nothing, with the pipe made as small as it can
// be (a page), so that the writer soon waits on it.
int stalled_reader(const fs::path& fifo) {
  const int reader = ::open(fifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);  // not the render's
  if (reader >= 0) ::fcntl(reader, F_SETPIPE_SZ, 4096);
  return reader;
}

// Until the pipe is full: the writer waits on it from then on.
bool wait_for_full_pipe(int reader) {
  int queued = 0;
  for (int i = 0; i < 2000 && (::ioctl(reader, FIONREAD, &queued) != 0 || queued < 4096); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return queued >= 4096;
}

// A render that soon fills a pipe: an animation of many quickly changing
// frames into `fifo`, and its last picture into `png` (a temporary meanwhile).
std::vector<std::string> animation_into(const fs::path& fifo, const fs::path& png) {
  return {"--increment", "1", "--link", "--points", "400000", "--frames", "1000",
          "--animation", fifo.string(), "--output", png.string()};
}

// Until the render has its temporary file (its outputs are open).
bool wait_for_temporary(const fs::path& folder) {
  for (int i = 0; i < 1000 && temporaries_in(folder).empty(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return !temporaries_in(folder).empty();
}

// Whatever the signal that stops it, no temporary file is left and the status
// says which signal it was, as a shell would: 128 + its number.
TEST_F(RenderTool, EveryStopSignalLeavesNothingAndEndsWith128PlusItsNumber) {
  for (const int number : {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE}) {
    SCOPED_TRACE("signal " + std::to_string(number));
    const fs::path folder = output_path("stopped");
    fs::create_directories(folder);
    RunningRender render({"--increment", "1", "--points", "4000000000", "--frames", "1000", "--animation",
                          (folder / "a.gif").string(), "--output", (folder / "a.png").string()});
    ASSERT_TRUE(wait_for_temporary(folder));
    render.signal(number);
    EXPECT_EQ(render.wait_for_exit(std::chrono::seconds(10)), 128 + number);
    EXPECT_TRUE(fs::is_empty(folder)) << "no picture, no temporary file";
    fs::remove_all(folder);
  }
}

// A FIFO whose reader opened it and never reads, and one that nobody opens:
// a stop ends the blocked write and the wait for a reader at once.
TEST_F(RenderTool, AStopEndsABlockedWriteAndTheWaitForAReader) {
  const fs::path folder = output_path("fifo");
  fs::create_directories(folder);
  const fs::path fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  for (const int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE("signal " + std::to_string(number));
    const int reader = stalled_reader(fifo);
    ASSERT_GE(reader, 0);
    RunningRender render(animation_into(fifo, folder / "last.png"));
    ASSERT_TRUE(wait_for_temporary(folder));
    ASSERT_TRUE(wait_for_full_pipe(reader));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // into the write
    render.signal(number);
    EXPECT_EQ(render.wait_for_exit(std::chrono::seconds(5)), 128 + number);
    ::close(reader);
    EXPECT_EQ(temporaries_in(folder), std::vector<std::string>{});
  }
  for (const int number : {SIGTERM, SIGINT}) {
    SCOPED_TRACE("waiting for a reader, signal " + std::to_string(number));
    RunningRender render({"--increment", "1", "--points", "1000", "--animation", fifo.string()});
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    render.signal(number);
    EXPECT_EQ(render.wait_for_exit(std::chrono::seconds(5)), 128 + number);
  }
}

// The reader of the output goes away: the tool ends as the programs of a
// pipeline do, by the broken pipe's number (141), and leaves no file.
TEST_F(RenderTool, AReaderThatGoesAwayEndsItWith141AndNothingLeft) {
  int pipe_fds[2];
  ASSERT_EQ(::pipe(pipe_fds), 0);
  ::close(pipe_fds[0]);
  {
    RunningRender render({"--increment", "1", "--points", "1000", "--output", "-"}, pipe_fds[1]);
    EXPECT_EQ(render.wait_for_exit(std::chrono::seconds(10)), 141);
  }
  ::close(pipe_fds[1]);

  const fs::path folder = output_path("broken");
  fs::create_directories(folder);
  const fs::path fifo = folder / "fifo";
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const int reader = stalled_reader(fifo);
  ASSERT_GE(reader, 0);
  RunningRender render(animation_into(fifo, folder / "last.png"));
  ASSERT_TRUE(wait_for_temporary(folder));
  ASSERT_TRUE(wait_for_full_pipe(reader));
  ::close(reader);
  EXPECT_EQ(render.wait_for_exit(std::chrono::seconds(10)), 141);
  EXPECT_EQ(temporaries_in(folder), std::vector<std::string>{});
  EXPECT_FALSE(fs::exists(folder / "last.png"));
}

}  // namespace
}  // namespace orbitweave
