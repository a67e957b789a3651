// A one-line progress bar on a terminal, for renders that take a while.
//
//   ProgressBar bar(STDERR_FILENO, total_points, steady_now_ns());
//   while (drawing) { ...; bar.update(done, steady_now_ns()); }
//   bar.finish();                       // clears the line
//
// It draws only when the descriptor is a terminal and the render is expected
// to last longer than about a second, and at most a few times a second, so
// calling update() often costs a comparison. Output is "\r" + the line, and
// finish() erases it, so nothing is left in the terminal's scrollback. The
// line fits the terminal's width, read again after every SIGWINCH: parts are
// shortened or left out so that it never wraps.
#pragma once

#include <csignal>
#include <cstdint>
#include <string>

namespace orbitweave {

// The text of the bar: "[######......]  42 %    420,000 / 1,000,000 points   3.20 M/s   0:02 left",
// at most `columns` characters: a narrower bar first, then without the rate,
// the point counts and the time left, then the percentage alone. For one
// total and width the line keeps its length, and the bar its width, from
// start to end.
std::string progress_line(std::uint64_t done, std::uint64_t total, std::uint64_t elapsed_ns, int columns = 1000);

std::uint64_t steady_now_ns();

class ProgressBar {
 public:
  static constexpr std::uint64_t redraw_interval_ns = 200'000'000;
  // A render that needs less than this in all is not worth a bar.
  static constexpr std::uint64_t worth_showing_ns = 1'000'000'000;

  // `terminal` false: the bar stays silent (for a pipe or a file).
  ProgressBar(int fd, bool terminal, std::uint64_t total, std::uint64_t start_ns);
  ProgressBar(int fd, std::uint64_t total, std::uint64_t start_ns);
  ~ProgressBar();
  ProgressBar(const ProgressBar&) = delete;
  ProgressBar& operator=(const ProgressBar&) = delete;

  void update(std::uint64_t done, std::uint64_t now_ns) {
    if (terminal_ && (now_ns >= next_draw_ns_ || (shown_ && resized_ != 0))) draw(done, now_ns);
  }
  void finish();
  bool shown() const { return shown_; }

  // Set by the SIGWINCH handler that a bar on a terminal installs.
  static volatile std::sig_atomic_t resized_;

 private:
  void draw(std::uint64_t done, std::uint64_t now_ns);
  int columns() const;

  int fd_;
  bool terminal_;
  std::uint64_t total_;
  std::uint64_t start_ns_;
  std::uint64_t next_draw_ns_;
  bool shown_ = false;
  int columns_ = 0;
  struct sigaction previous_winch_ {};
};

}  // namespace orbitweave
