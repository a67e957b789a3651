#include "platform/sdl/window/screen_changes.h"

#include <algorithm>

#include "platform/screen_pixel.h"

namespace orbitweave {

namespace {

// Changes are told in whole words of eight pixels: a presenter's rectangle
// costs more to set up than a few pixels more to draw.
constexpr int word_pixels = 8;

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

// The program thread draws while this runs on the main thread: every read
// of `from` is an atomic load (see screen_pixel.h), so the rows are compared
// pixel by pixel.
void copy_changes(const std::uint8_t* from, std::uint8_t* to, ScreenChanges& changes) {
  for (int y = 0; y < screen_height; ++y) {
    const std::uint8_t* source = from + std::ptrdiff_t{y} * screen_width;
    std::uint8_t* target = to + std::ptrdiff_t{y} * screen_width;
    int first = screen_width;
    int last = -1;
    for (int x = 0; x < screen_width; ++x) {
      const std::uint8_t pixel = load_pixel(source + x);
      if (pixel != target[x]) {
        target[x] = pixel;
        first = std::min(first, x);
        last = x;
      }
    }
    if (last >= 0) {
      changes.add_row(y, first / word_pixels * word_pixels, (last / word_pixels + 1) * word_pixels);
    }
  }
}

}  // namespace orbitweave
