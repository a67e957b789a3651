// The progress bar: its line, when it shows, and that it leaves nothing behind.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <string>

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
            "[######..................]  25 %  250000 / 1000000 points  0.50 M/s  0:02 left");
  EXPECT_EQ(progress_line(1000000, 1000000, 2 * second_ns),
            "[########################] 100 %  1000000 / 1000000 points  0.50 M/s  0:00 left");
  EXPECT_EQ(progress_line(0, 10, 0), "[........................]   0 %  0 / 10 points  0.00 M/s");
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

}  // namespace
}  // namespace orbitweave
