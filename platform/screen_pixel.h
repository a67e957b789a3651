// One pixel of the platform's framebuffer, read or written. The program
// thread draws while the window's presenter copies the screen on another
// thread, so every access goes through these: relaxed atomics, which are
// plain byte moves on x86-64 and ARM, yet no data race.
//
//   store_pixel(platform.pixels() + y * screen_width + x, 11);
//   const std::uint8_t colour = load_pixel(shown_from + i);
//
// The program thread may read its own framebuffer plainly (memcpy, ==): only
// another thread's reads need load_pixel.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orbitweave {

inline void store_pixel(std::uint8_t* pixel, std::uint8_t colour) {
  std::atomic_ref<std::uint8_t>(*pixel).store(colour, std::memory_order_relaxed);
}

// A row of `count` pixels of one colour.
inline void fill_pixels(std::uint8_t* first, std::size_t count, std::uint8_t colour) {
  for (std::size_t i = 0; i < count; ++i) store_pixel(first + i, colour);
}

// `count` pixels from `from` to `to`, first to last: `to` may overlap
// `from` when it lies before it (a scroll up).
inline void copy_pixels(std::uint8_t* to, const std::uint8_t* from, std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) store_pixel(to + i, from[i]);
}

inline std::uint8_t load_pixel(const std::uint8_t* pixel) {
  // atomic_ref of a const object comes only in C++26; loading writes nothing.
  return std::atomic_ref<std::uint8_t>(*const_cast<std::uint8_t*>(pixel)).load(std::memory_order_relaxed);
}

}  // namespace orbitweave
