// A machine with a screen and nothing else, for measuring the drawing loop
// headlessly at a poll cost like a real window's: no key ever comes, the
// clock stands still, there is no tone, and a poll costs only its call.
//
//   BareScreenPlatform bare;
//   HeadlessDrawing drawing(bare, {.increment_degrees = 1});
//   Keyboard keyboard(bare);
//   for (...) { drawing.step_path(); keyboard.poll_key(); }
//
// The simulated machine is no fair comparison there: it charges virtual time
// and runs its script at every poll.
#pragma once

#include <array>
#include <cstdint>

#include "platform/platform.h"

namespace orbitweave {

class BareScreenPlatform final : public Platform {
 public:
  void open_screen() override { pixels_.fill(0); }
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
  // Nothing here can ever end a wait; the drawing loop never waits.
  void wait_until(unsigned, std::uint32_t, std::uint64_t) override {}

  void set_tone(std::uint16_t) override {}
  void tone_off() override {}
  void start_units(UnitListener&) override {}
  void stop_units() override {}
  void hold_units() override {}
  void release_units() override {}
  void wait_for_unit() override {}

 private:
  std::array<std::uint8_t, screen_width * screen_height> pixels_{};
};

}  // namespace orbitweave
