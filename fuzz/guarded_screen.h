// A simulated machine whose screen is a heap block of exactly the screen's
// size, so that AddressSanitizer stops any write beside it. (SimPlatform's
// own pixels lie inside the object, where a stray write hits a neighbouring
// member unnoticed.) Everything else is the SimPlatform's.
//
//   SimPlatform sim;
//   GuardedScreen machine(sim);
//   Surface surface(machine);       // draws into the guarded block
//   sim.type_at(0, "12\r");          // the script stays the sim's
#pragma once

#include <algorithm>
#include <cstdint>
#include <memory>

#include "platform/sim/sim_platform.h"

namespace orbitweave::fuzz {

class GuardedScreen final : public Platform {
 public:
  static constexpr std::size_t pixel_count = std::size_t{screen_width} * screen_height;

  explicit GuardedScreen(SimPlatform& sim) : sim_(sim), pixels_(new std::uint8_t[pixel_count]()) {}

  void open_screen() override {
    sim_.open_screen();
    std::fill_n(pixels_.get(), pixel_count, std::uint8_t{0});
  }
  void close_screen() override { sim_.close_screen(); }
  std::uint8_t* pixels() override { return pixels_.get(); }
  const std::uint8_t* pixels() const { return pixels_.get(); }

  bool key_waiting() override { return sim_.key_waiting(); }
  bool take_key(Key& key) override { return sim_.take_key(key); }
  void discard_keys() override { sim_.discard_keys(); }
  bool break_request() override { return sim_.break_request(); }
  void clear_break_request() override { sim_.clear_break_request(); }
  bool key_down_mark() override { return sim_.key_down_mark(); }
  void clear_key_down_mark() override { sim_.clear_key_down_mark(); }

  std::uint32_t tick_count() override { return sim_.tick_count(); }
  void wait_until(unsigned wake, std::uint32_t seen_tick) override { sim_.wait_until(wake, seen_tick); }

  void set_tone(std::uint16_t divisor) override { sim_.set_tone(divisor); }
  void tone_off() override { sim_.tone_off(); }
  void start_units(UnitListener& listener) override { sim_.start_units(listener); }
  void stop_units() override { sim_.stop_units(); }
  void hold_units() override { sim_.hold_units(); }
  void release_units() override { sim_.release_units(); }
  void wait_for_unit() override { sim_.wait_for_unit(); }

 private:
  SimPlatform& sim_;
  std::unique_ptr<std::uint8_t[]> pixels_;
};

}  // namespace orbitweave::fuzz
