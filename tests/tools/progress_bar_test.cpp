// The progress bar: its line, when it shows, and that it leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <csignal>
#include <string>
#include <vector>

#include "tools/progress_bar.h"

namespace orbitweave {
namespace {

constexpr std::uint64_t second_ns = 1'000'000'000;

// What the bar wrote, read back from a pipe.
class BarOutput : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(::pipe2(fds_, O_NONBLOCK), 0); }
  void TearDown() override {
    ::close(fds_[0]);
    ::close(fds_[1]);
  }
  std::string written() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(fds_[0], buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
  int fds_[2] = {-1, -1};
};

TEST(ProgressLine, ShowsShareRateAndTimeLeft) {
  EXPECT_EQ(progress_line(250000, 1000000, second_ns / 2),
            "[######..................]  25 %    250,000 / 1,000,000 points   0.50 M/s   0:02 left");
  EXPECT_EQ(progress_line(1000000, 1000000, 2 * second_ns),
            "[########################] 100 %  1,000,000 / 1,000,000 points   0.50 M/s   0:00 left");
  EXPECT_EQ(progress_line(0, 10, 0), "[........................]   0 %   0 / 10 points   0.00 M/s");
}

// The issue of a long render: the count gaining digits and the rate its
// tens must not narrow the bar, and large counts read in groups.
TEST(ProgressLine, KeepsItsWidthThroughTheRunAndGroupsLargeCounts) {
  const std::uint64_t total = 5'000'000'000;
  EXPECT_EQ(progress_line(906'745'231, total, 60 * second_ns, 79),
            "[#.........]  18 %    906,745,231 / 5,000,000,000 points  15.11 M/s   4:31 left");
  // A run from 8 to 99 million points a second, its count growing from 9 digits to 10.
  const std::string first = progress_line(total / 20, total, total / 20 * second_ns / 8'000'000, 100);
  for (std::uint64_t done = total / 20; done < total; done += total / 20) {
    for (const std::uint64_t rate : {8'000'000, 15'000'000, 40'000'000, 99'000'000}) {
      const std::string line = progress_line(done, total, done * second_ns / rate, 100);
      SCOPED_TRACE(line);
      EXPECT_EQ(line.size(), first.size());
      EXPECT_EQ(line.find(']'), first.find(']')) << "the bar's width";
    }
  }
}

TEST_F(BarOutput, LongRenderDrawsAFewTimesASecondAndClearsAtTheEnd) {
  {
    ProgressBar bar(fds_[1], true, 10'000'000, 0);
    // A tenth done after a second: ten seconds in all.
    for (std::uint64_t t = 0; t <= second_ns; t += second_ns / 1000) bar.update(t / 1000, t);
    EXPECT_TRUE(bar.shown());
  }
  const std::string text = written();
  EXPECT_NE(text.find("points"), std::string::npos);
  EXPECT_LE(std::count(text.begin(), text.end(), '\r'), 6 + 1);  // a few draws and the clearing
  EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");
}

TEST_F(BarOutput, SilentForShortRendersAndNonTerminals) {
  {
    ProgressBar quick(fds_[1], true, 1000, 0);  // all done within the first look
    quick.update(1000, second_ns / 5);
    ProgressBar piped(fds_[1], false, 10'000'000, 0);
    piped.update(1, second_ns);
    ProgressBar detected(fds_[1], 10'000'000, 0);  // a pipe is no terminal
    detected.update(1, second_ns);
  }
  EXPECT_EQ(written(), "");
}

TEST(ProgressLine, FitsTheColumnsGiven) {
  const std::uint64_t done = 4'200'000'000, total = 10'000'000'000, elapsed_ns = 90 * second_ns;
  EXPECT_EQ(progress_line(done, total, elapsed_ns, 79),
            "[#######............]  42 %   4,200,000,000 / 10,000,000,000 points   2:04 left");
  EXPECT_EQ(progress_line(done, total, elapsed_ns, 100),
            "[##########..............]  42 %   4,200,000,000 / 10,000,000,000 points  46.67 M/s   2:04 left");
  // Narrower: the bar shrinks, then the rate, the counts and the time left go.
  EXPECT_EQ(progress_line(done, total, elapsed_ns, 39), "[#######............]  42 %   2:04 left");
  EXPECT_EQ(progress_line(done, total, elapsed_ns, 20), "[#####.......]  42 %");
  EXPECT_EQ(progress_line(done, total, elapsed_ns, 5), "42 %");
  EXPECT_EQ(progress_line(done, total, elapsed_ns, 2), "");
  for (int columns = 0; columns <= 120; ++columns)
    EXPECT_LE(progress_line(done, total, elapsed_ns, columns).size(), static_cast<std::size_t>(columns));
}

// A bar on a pseudo-terminal of a given width, and what the terminal got.
class BarOnTerminal : public ::testing::Test {
 protected:
  void open_terminal(unsigned short columns) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    ASSERT_EQ(::openpty(&controller_, &terminal_, nullptr, nullptr, &size), 0);
    ::fcntl(controller_, F_SETFL, O_NONBLOCK);
  }
  void TearDown() override {
    if (controller_ >= 0) ::close(controller_);
    if (terminal_ >= 0) ::close(terminal_);
    controller_ = terminal_ = -1;
  }
  void resize(unsigned short columns) {
    winsize size{};
    size.ws_row = 24;
    size.ws_col = columns;
    ASSERT_EQ(::ioctl(controller_, TIOCSWINSZ, &size), 0);
    // The terminal is not this process's own, so the kernel tells no one.
    std::raise(SIGWINCH);
  }
  std::string received() {
    std::string text;
    char buffer[4096];
    ssize_t n;
    while ((n = ::read(controller_, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }
  // The lines drawn: the text between one "\r" and the erase that ends it.
  static std::vector<std::string> drawn_lines(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while ((at = text.find('\r', at)) != std::string::npos) {
      const std::size_t end = text.find("\x1b[K", at);
      if (end == std::string::npos) break;
      lines.push_back(text.substr(at + 1, end - at - 1));
      at = end;
    }
    return lines;
  }
  int controller_ = -1;
  int terminal_ = -1;
};

TEST_F(BarOnTerminal, NeverReachesTheLastColumnAndFollowsAResize) {
  for (unsigned short columns : {40, 80}) {
    SCOPED_TRACE(columns);
    open_terminal(columns);
    {
      ProgressBar bar(terminal_, 40'000'000'000, 0);  // found to be a terminal
      for (std::uint64_t t = 0; t <= 2 * second_ns; t += second_ns / 100) bar.update(t * 10, t);
      ASSERT_TRUE(bar.shown());
    }
    const std::string text = received();
    const std::vector<std::string> lines = drawn_lines(text);
    ASSERT_GE(lines.size(), 5u);
    for (const std::string& line : lines) {
      EXPECT_LT(line.size(), columns) << line;
      EXPECT_EQ(line.find('\n'), std::string::npos);
    }
    EXPECT_EQ(lines.back(), "");                          // the clearing
    EXPECT_GE(lines[lines.size() - 2].size(), columns - 12u);  // the room is used
    EXPECT_EQ(text.substr(text.size() - 4), "\r\x1b[K");  // nothing left behind
    TearDown();
  }

  open_terminal(80);
  ProgressBar bar(terminal_, 40'000'000'000, 0);
  bar.update(100'000'000, second_ns);
  ASSERT_TRUE(bar.shown());
  resize(40);
  bar.update(100'000'001, second_ns + 1);  // at once, not at the next redraw
  const std::vector<std::string> lines = drawn_lines(received());
  ASSERT_GE(lines.size(), 2u);
  EXPECT_GT(lines[0].size(), 40u);
  EXPECT_LT(lines[1].size(), 40u);
}

}  // namespace
}  // namespace orbitweave
