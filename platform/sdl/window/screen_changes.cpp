#include "platform/sdl/window/screen_changes.h"

#include <algorithm>

namespace orbitweave {

namespace {

// Words that may look at bytes, for the copy.
using ScreenWord [[gnu::may_alias]] = std::uint64_t;
constexpr int word_pixels = static_cast<int>(sizeof(ScreenWord));
constexpr int row_words = screen_width / word_pixels;

}  // namespace

void ScreenChanges::add_row(int y, int left, int right) {
  if (count > 0) {
    ScreenRect& last = bands[static_cast<std::size_t>(count - 1)];
    if (last.y + last.h == y || count == most) {  // the row below it, or no band left: grow the last
      const int from = std::min(last.x, left);
      const int to = std::max(last.x + last.w, right);
      last = ScreenRect{from, last.y, to - from, y + 1 - last.y};
      return;
    }
  }
  bands[static_cast<std::size_t>(count++)] = ScreenRect{left, y, right - left, 1};
}

ScreenRect ScreenChanges::bounds() const {
  if (count == 0) return {};
  int left = bands[0].x;
  int top = bands[0].y;
  int right = bands[0].x + bands[0].w;
  int bottom = bands[0].y + bands[0].h;
  for (int i = 1; i < count; ++i) {
    const ScreenRect& band = bands[static_cast<std::size_t>(i)];
    left = std::min(left, band.x);
    top = std::min(top, band.y);
    right = std::max(right, band.x + band.w);
    bottom = std::max(bottom, band.y + band.h);
  }
  return ScreenRect{left, top, right - left, bottom - top};
}

ScreenChanges ScreenChanges::everything() {
  ScreenChanges all;
  all.bands[0] = ScreenRect{0, 0, screen_width, screen_height};
  all.count = 1;
  return all;
}

// The program thread draws into the framebuffer with plain stores, as fast as
// it can, while the presenter copies it here. Atomics on every pixel would
// slow the drawing loop, so ThreadSanitizer is told to look away from this
// one function (a hand-written loop: memcpy would be checked anyway).
__attribute__((no_sanitize("thread"))) void copy_changes(const std::uint8_t* from, std::uint8_t* to,
                                                         ScreenChanges& changes) {
  for (int y = 0; y < screen_height; ++y) {
    const auto* source = reinterpret_cast<const ScreenWord*>(from) + std::ptrdiff_t{y} * row_words;
    auto* target = reinterpret_cast<ScreenWord*>(to) + std::ptrdiff_t{y} * row_words;
    ScreenWord differ = 0;  // first a quick look (vectorised), as most rows are the same
    for (int i = 0; i < row_words; ++i) differ |= source[i] ^ target[i];
    if (differ == 0) continue;
    int first = row_words;
    int last = -1;
    for (int i = 0; i < row_words; ++i) {
      const ScreenWord word = source[i];
      if (word != target[i]) {
        target[i] = word;
        first = std::min(first, i);
        last = i;
      }
    }
    if (last >= 0) changes.add_row(y, first * word_pixels, (last + 1) * word_pixels);
  }
}

}  // namespace orbitweave
