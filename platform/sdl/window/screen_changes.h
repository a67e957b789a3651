// What changed on the screen since the window last showed it, found by
// comparing the program's framebuffer with a copy of what is shown.
//
//   ScreenChanges changes;
//   copy_changes(framebuffer, shown, changes);   // shown now equals framebuffer
//   for (int i = 0; i < changes.count; ++i) draw(changes.bands[i]);
//
// Changes come as bands of neighbouring rows, each as wide as the changes in
// its rows together, so that a blinking line costs a line, not a window.
// Nothing here knows SDL: a presenter turns bands into its own rectangles.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace orbitweave {

inline constexpr std::size_t screen_bytes = std::size_t{screen_width} * screen_height;

struct ScreenRect {
  int x = 0;
  int y = 0;
  int w = 0;
  int h = 0;

  friend bool operator==(const ScreenRect&, const ScreenRect&) = default;
};

struct ScreenChanges {
  static constexpr int most = 16;  // past this the last band grows instead
  std::array<ScreenRect, most> bands{};
  int count = 0;

  bool any() const { return count > 0; }
  // Row `y` changed in columns [left, right); rows arrive top to bottom.
  void add_row(int y, int left, int right);
  // The smallest rectangle holding every band; empty when nothing changed.
  ScreenRect bounds() const;

  static ScreenChanges everything();
};

// Copies every byte of `from` that differs into `to` and records where.
// `from` may be written by another thread meanwhile (through store_pixel):
// a change half drawn shows in part, and the next call copies the rest.
void copy_changes(const std::uint8_t* from, std::uint8_t* to, ScreenChanges& changes);

}  // namespace orbitweave
