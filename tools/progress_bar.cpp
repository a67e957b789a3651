#include "tools/progress_bar.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace orbitweave {
namespace {

constexpr int widest_bar = 24;
constexpr int narrowest_bar = 10;
// Where the terminal does not say.
constexpr int default_columns = 80;

void write_all(int fd, const std::string& text) {
  std::size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n <= 0) return;  // a progress bar is not worth an error of its own
    written += static_cast<std::size_t>(n);
  }
}

std::string bar_text(double fraction, int width) {
  const int filled = static_cast<int>(fraction * width);
  std::string bar(1, '[');
  bar.append(static_cast<std::size_t>(filled), '#');
  bar.append(static_cast<std::size_t>(width - filled), '.');
  bar += ']';
  return bar;
}

// 1234567 as "1,234,567".
std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ',';
    text += digits[i];
  }
  return text;
}

extern "C" void note_resize(int) { ProgressBar::resized_ = 1; }

}  // namespace

volatile std::sig_atomic_t ProgressBar::resized_ = 0;

std::uint64_t steady_now_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch())
          .count());
}

std::string progress_line(std::uint64_t done, std::uint64_t total, std::uint64_t elapsed_ns, int columns) {
  done = std::min(done, total);
  const double fraction = total == 0 ? 1.0 : static_cast<double>(done) / static_cast<double>(total);
  const double seconds = static_cast<double>(elapsed_ns) / 1e9;
  const double rate = seconds > 0 ? static_cast<double>(done) / seconds : 0;

  // Every part keeps its width through the run, so that the bar beside it
  // keeps its own: the count as wide as the total, the rate and the time
  // left padded (up to 99.99 M/s and 99:59).
  char text[160];
  std::snprintf(text, sizeof text, " %3d %%", static_cast<int>(fraction * 100));
  const std::string percent = text;
  const std::string total_text = grouped(total);
  std::string done_text = grouped(done);
  done_text.insert(0, total_text.size() - std::min(total_text.size(), done_text.size()), ' ');
  const std::string counts = "  " + done_text + " / " + total_text + " points";
  std::snprintf(text, sizeof text, "  %5.2f M/s", rate / 1e6);
  const std::string speed = text;
  std::string left;
  if (rate > 0) {
    const auto left_s = static_cast<unsigned long long>(static_cast<double>(total - done) / rate + 0.5);
    std::snprintf(text, sizeof text, "  %2llu:%02llu left", left_s / 60, left_s % 60);
    left = text;
  }

  // The tails from the fullest to the barest; the first that fits beside a
  // bar of at least the narrowest width wins, the bar taking what is left.
  const std::string tails[] = {percent + counts + speed + left, percent + counts + left, percent + speed + left,
                               percent + left, percent};
  const auto room = static_cast<std::size_t>(std::max(columns, 0));
  for (const std::string& tail : tails) {
    const std::size_t bar_room = room > tail.size() ? room - tail.size() : 0;
    if (bar_room >= static_cast<std::size_t>(narrowest_bar) + 2) {
      const int width = static_cast<int>(std::min<std::size_t>(widest_bar, bar_room - 2));
      return bar_text(fraction, width) + tail;
    }
  }
  // No room for a bar: the percentage alone, as much of it as fits.
  const std::size_t start = percent.find_first_not_of(' ');
  std::string bare = percent.substr(start);
  return bare.size() <= room ? bare : std::string();
}

ProgressBar::ProgressBar(int fd, bool terminal, std::uint64_t total, std::uint64_t start_ns)
    : fd_(fd), terminal_(terminal && total > 0), total_(total), start_ns_(start_ns),
      // The first look comes after a fifth of the threshold: by then the rate
      // tells whether the whole render will pass it.
      next_draw_ns_(start_ns + worth_showing_ns / 5) {
  if (!terminal_) return;
  struct sigaction action {};
  action.sa_handler = note_resize;
  action.sa_flags = SA_RESTART;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, &previous_winch_);
}

ProgressBar::ProgressBar(int fd, std::uint64_t total, std::uint64_t start_ns)
    : ProgressBar(fd, ::isatty(fd) == 1, total, start_ns) {}

ProgressBar::~ProgressBar() {
  finish();
  if (terminal_) sigaction(SIGWINCH, &previous_winch_, nullptr);
}

int ProgressBar::columns() const {
  winsize size{};
  if (::ioctl(fd_, TIOCGWINSZ, &size) != 0 || size.ws_col == 0) return default_columns;
  return size.ws_col;
}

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
  if (resized_ != 0 || columns_ == 0) {
    resized_ = 0;
    columns_ = columns();
  }
  // One column short of the width: a character in the last column leaves
  // some terminals about to wrap.
  std::string text = "\r";
  text += progress_line(done, total_, elapsed_ns, columns_ - 1);
  text += "\x1b[K";
  write_all(fd_, text);
}

void ProgressBar::finish() {
  if (!shown_) return;
  shown_ = false;
  write_all(fd_, "\r\x1b[K");
}

}  // namespace orbitweave
