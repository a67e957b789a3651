// PrintScreen's picture, taken by the program thread between two of its
// steps (at a key poll or in a wait), so that a screenshot is always a whole
// number of the program's steps, never half of one; the main thread then
// saves it.
//
//   Main thread, on PrintScreen:   screenshots.ask();  protocol.notify();
//   Program thread, at key polls:  if (screenshots.asked()) screenshots.take(framebuffer);
//   Main thread, once woken:       if (screenshots.taken(picture, count)) save(picture) count times;
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

#include "platform/sdl/window/screen_changes.h"
#include "base/thread_safety.h"

namespace orbitweave {

using ScreenPicture = std::array<std::uint8_t, screen_bytes>;

class ScreenshotHandoff {
 public:
  // --- Main thread ------------------------------------------------------------
  void ask() { asks_.fetch_add(1, std::memory_order_relaxed); }
  // The picture the program took, and for how many presses of the key.
  bool taken(ScreenPicture& picture, int& presses) EXCLUDES(mutex_);

  // --- Program thread ---------------------------------------------------------
  // A load, for the drawing loop's polls.
  bool asked() const { return asks_.load(std::memory_order_relaxed) != 0; }
  // Copies the framebuffer (the program's own writes: plain reads are safe).
  void take(const std::uint8_t* framebuffer) EXCLUDES(mutex_);

 private:
  // THREADING: the main thread adds, the program takes them all in take().
  std::atomic<int> asks_{0};
  Mutex mutex_;
  int presses_ GUARDED_BY(mutex_) = 0;
  ScreenPicture picture_ GUARDED_BY(mutex_){};
};

}  // namespace orbitweave
