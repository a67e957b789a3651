#include "tools/progress_bar.h"

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace orbitweave {
namespace {

constexpr int bar_width = 24;

void write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;  // a progress bar is not worth an error of its own
    written += static_cast<std::size_t>(n);
  }
}

}  // namespace

std::uint64_t steady_now_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string progress_line(std::uint64_t done, std::uint64_t total, std::uint64_t elapsed_ns) {
  done = std::min(done, total);
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const int filled = static_cast<int>(fraction * bar_width);
  const double seconds = static_cast<double>(elapsed_ns) / 1e9;
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;

  std::string line(1, '[');
  line.append(static_cast<std::size_t>(filled), '#');
  line.append(static_cast<std::size_t>(bar_width - filled), '.');
  line += ']';
  char text[160];
  std::snprintf(text, sizeof text, " %3d %%  %llu / %llu points  %.2f M/s", static_cast<int>(fraction * 100),
                static_cast<unsigned long long>(done), static_cast<unsigned long long>(total), rate / 1e6);
  line += text;
  if (rate > 0) {
    const auto left = static_cast<unsigned long long>(static_cast<double>(total - done) / rate + 0.5);
    std::snprintf(text, sizeof text, "  %llu:%02llu left", left / 60, left % 60);
    line += text;
  }
  return line;
}

ProgressBar::ProgressBar(int fd, bool terminal, std::uint64_t total, std::uint64_t start_ns)
    : fd_(fd), terminal_(terminal && total > 0), total_(total), start_ns_(start_ns),
      // The first look comes after a fifth of the threshold: by then the rate
      // tells whether the whole render will pass it.
      next_draw_ns_(start_ns + worth_showing_ns / 5) {}

ProgressBar::ProgressBar(int fd, std::uint64_t total, std::uint64_t start_ns)
    : ProgressBar(fd, ::isatty(fd) == 1, total, start_ns) {}

void ProgressBar::draw(std::uint64_t done, std::uint64_t now_ns) {
  next_draw_ns_ = now_ns + redraw_interval_ns;
  const std::uint64_t elapsed_ns = now_ns - start_ns_;
  if (!shown_) {
    // Projected length of the whole render from the rate so far.
    const double projected_ns = done == 0 ? 1e300
                                          : static_cast<double>(elapsed_ns) * static_cast<double>(total_) /
                                                static_cast<double>(done);
    if (projected_ns < static_cast<double>(worth_showing_ns)) return;
    shown_ = true;
  }
  std::string text = "\r";
  text += progress_line(done, total_, elapsed_ns);
  text += "\x1b[K";
  write_all(fd_, text);
}

void ProgressBar::finish() {
  if (!shown_) return;
  shown_ = false;
  write_all(fd_, "\r\x1b[K");
}

}  // namespace orbitweave
