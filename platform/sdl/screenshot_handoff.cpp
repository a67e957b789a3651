/*
 * Hands a framebuffer copy from the program thread to the main thread under a lock, with the
 * number of presses it answers.
 */
#include "platform/sdl/screenshot_handoff.h"

#include <cstring>

namespace orbitweave {

bool ScreenshotHandoff::taken(ScreenPicture& picture, int& presses, std::string& recipe) {
  Lock lock(mutex_);
  if (presses_ == 0) return false;
  picture = picture_;
  recipe = recipe_;
  presses = presses_;
  presses_ = 0;
  return true;
}

void ScreenshotHandoff::take(const std::uint8_t* framebuffer, std::string recipe) {
  const int asks = asks_.exchange(0, std::memory_order_relaxed);
  if (asks == 0) return;
  Lock lock(mutex_);
  std::memcpy(picture_.data(), framebuffer, picture_.size());
  recipe_ = std::move(recipe);
  // Added, not assigned: presses not yet collected carry over to the newer picture.
  presses_ += asks;
}

}  // namespace orbitweave
