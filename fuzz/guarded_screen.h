// A simulated machine whose screen is a heap block of exactly the screen's
// size, so that AddressSanitizer stops any write beside it. (SimPlatform's
// own pixels lie inside the object, where a stray write hits a neighbouring
// member unnoticed.) Everything else is the SimPlatform's.
//
//   static std::uint8_t* const block = GuardedScreen::new_block();   // one a process
//   SimPlatform sim;
//   GuardedScreen machine(sim, block);
//   Surface surface(machine);       // draws into the guarded block
//   sim.type_at(0, "12\r");          // the script stays the sim's
//
// The block outlives the machines that use it, one after the other: a fresh
// block for every input would cost more than the run itself.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/sim/sim_platform.h"

namespace orbitweave::fuzz {

class GuardedScreen final : public Platform {
 public:
  static constexpr std::size_t pixel_count = std::size_t{screen_width} * screen_height;

  // A heap block of exactly the screen's size, with nothing beside it.
  static std::uint8_t* new_block() { return new std::uint8_t[pixel_count](); }

  GuardedScreen(SimPlatform& sim, std::uint8_t* block) : sim_(sim), pixels_(block) {}

  void open_screen() override {
    sim_.open_screen();
    std::fill_n(pixels_, pixel_count, std::uint8_t{0});
  }
  void close_screen() override { sim_.close_screen(); }
  std::uint8_t* pixels() override { return pixels_; }
  const std::uint8_t* pixels() const { return pixels_; }

  bool key_waiting() override { return sim_.key_waiting(); }
  bool take_key(Key& key) override { return sim_.take_key(key); }
  void discard_keys() override { sim_.discard_keys(); }
  bool break_request() override { return sim_.break_request(); }
  void clear_break_request() override { sim_.clear_break_request(); }
  bool key_down_mark() override { return sim_.key_down_mark(); }
  void clear_key_down_mark() override { sim_.clear_key_down_mark(); }

  std::uint32_t tick_count() override { return sim_.tick_count(); }
  std::uint64_t steady_ns() override { return sim_.steady_ns(); }
  int refresh_hz() override { return sim_.refresh_hz(); }
  void wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) override {
    sim_.wait_until(wake, seen_tick, deadline_ns);
  }

  void set_tone(std::uint16_t divisor) override { sim_.set_tone(divisor); }
  void tone_off() override { sim_.tone_off(); }
  void start_units(UnitListener& listener) override { sim_.start_units(listener); }
  void stop_units() override { sim_.stop_units(); }
  void hold_units() override { sim_.hold_units(); }
  void release_units() override { sim_.release_units(); }
  void wait_for_unit() override { sim_.wait_for_unit(); }
  bool closing() override { return sim_.closing(); }

 private:
  SimPlatform& sim_;
  std::uint8_t* pixels_;
};

}  // namespace orbitweave::fuzz
