// A machine that hands every call on to another: the base of machines that
// change one thing about a machine and keep the rest.
//
//   class SpacedPolls final : public ForwardingPlatform {
//    public:
//     using ForwardingPlatform::ForwardingPlatform;
//     bool polls_may_be_spaced() override { return true; }
//   };
//   SimPlatform sim;
//   SpacedPolls machine(sim);   // the simulation, with the window's spaced polls
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/platform.h"

namespace orbitweave {

class ForwardingPlatform : public Platform {
 public:
  explicit ForwardingPlatform(Platform& inner) : inner_(inner) {}

  void open_screen() override { inner_.open_screen(); }
  void close_screen() override { inner_.close_screen(); }
  std::uint8_t* pixels() override { return inner_.pixels(); }

  bool key_waiting() override { return inner_.key_waiting(); }
  bool polls_may_be_spaced() override { return inner_.polls_may_be_spaced(); }
  bool take_key(Key& key) override { return inner_.take_key(key); }
  void discard_keys() override { inner_.discard_keys(); }
  bool break_request() override { return inner_.break_request(); }
  void clear_break_request() override { inner_.clear_break_request(); }
  bool key_down_mark() override { return inner_.key_down_mark(); }
  void clear_key_down_mark() override { inner_.clear_key_down_mark(); }

  std::uint32_t tick_count() override { return inner_.tick_count(); }
  std::uint64_t steady_ns() override { return inner_.steady_ns(); }
  int refresh_hz() override { return inner_.refresh_hz(); }
  void wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) override {
    inner_.wait_until(wake, seen_tick, deadline_ns);
  }

  void set_tone(std::uint16_t divisor) override { inner_.set_tone(divisor); }
  void tone_off() override { inner_.tone_off(); }
  void start_units(UnitListener& listener) override { inner_.start_units(listener); }
  void stop_units() override { inner_.stop_units(); }
  void hold_units() override { inner_.hold_units(); }
  void release_units() override { inner_.release_units(); }
  void wait_for_unit() override { inner_.wait_for_unit(); }

  void describe_pictures(std::function<std::string()> recipe) override { inner_.describe_pictures(std::move(recipe)); }
  bool closing() override { return inner_.closing(); }

 protected:
  Platform& inner() { return inner_; }

 private:
  Platform& inner_;
};

}  // namespace orbitweave
