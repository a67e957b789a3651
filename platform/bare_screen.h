// A machine with a screen and nothing else: no key ever comes, the clock
// stands still, there is no tone, and a poll costs only its call. For
// drawing where no one watches or types: a thread's mask in a split render,
// and the drawing loop's benchmarks.
//
//   BareScreen bare;
//   Surface surface(bare);
//   surface.set_screen_mode();        // all colour 0
//   surface.line_to(100, 200, 1);     // into bare.pixels()
#pragma once

#include <cstdint>
#include <vector>

#include "platform/platform.h"

namespace orbitweave {

class BareScreen final : public Platform {
 public:
  BareScreen() : pixels_(std::size_t{screen_width} * screen_height) {}

  void open_screen() override { pixels_.assign(pixels_.size(), 0); }
  void close_screen() override {}
  std::uint8_t* pixels() override { return pixels_.data(); }

  bool key_waiting() override { return false; }
  bool take_key(Key&) override { return false; }
  void discard_keys() override {}
  bool break_request() override { return false; }
  void clear_break_request() override {}
  bool key_down_mark() override { return false; }
  void clear_key_down_mark() override {}

  std::uint32_t tick_count() override { return 0; }
  std::uint64_t steady_ns() override { return 0; }
  int refresh_hz() override { return 60; }
  // Nothing here can ever end a wait; nothing that draws on it waits.
  void wait_until(unsigned, std::uint32_t, std::uint64_t) override {}

  void set_tone(std::uint16_t) override {}
  void tone_off() override {}
  void start_units(UnitListener&) override {}
  void stop_units() override {}
  void hold_units() override {}
  void release_units() override {}
  void wait_for_unit() override {}

 private:
  std::vector<std::uint8_t> pixels_;
};

}  // namespace orbitweave
