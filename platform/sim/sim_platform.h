// A machine in virtual time, for tests and for headless rendering.
//
//   SimPlatform sim({.start_tick = ticks_at(23, 59, 59)});
//   sim.type_at(sim.seconds(2), "12\r");        // keys scripted at virtual times
//   sim.press_modifier_at(sim.seconds(3));      // Shift alone: only key_down_mark
//   run_something(sim);                         // waits jump to the next event
//   sim.tone_log();  sim.pixels();  sim.now();  sim.waits();
//
// One thread. Virtual time is counted in periods of the 1193182 Hz reference
// clock, the crystal that times ticks, tones and tune units (a tick is 65536
// periods; only the seconds read from ticks use the day clock's 1193180). It
// moves only when the program waits (to the next event that can end the wait)
// and by a fixed cost at every key_waiting() poll, so a key scripted at a
// virtual time stops a drawing run after a known number of points. The same
// script gives the same screen, tone log and timings on any machine.
// steady_ns() is virtual time in nanoseconds, rounded down, so a deadline
// wait ends in the first period that reaches its deadline.
// A wait that nothing scripted can ever end, or that would pass the time
// limit, throws SimulationIdle.
//
// It also holds the program to the unit tick's rules, which a real machine
// breaks only now and then: set_tone, tone_off and stop_units must come from
// on_unit or with units held, release_units only after hold_units, and
// wait_for_unit only with units not held. Anything else throws SimulationFault.
#pragma once

#include <array>
#include <cstdint>
#include <exception>
#include <stdexcept>
#include <string_view>
#include <vector>

#include "platform/key_state.h"
#include "platform/platform.h"

namespace orbitweave {

struct SimOptions {
  std::uint32_t start_tick = 0;          // tick count at virtual time 0, a tick boundary
  std::uint32_t poll_cost_periods = 12;  // virtual time one key_waiting() poll takes (~10 us)
  bool display_available = true;         // false: open_screen fails with error 5
  std::uint64_t time_limit = UINT64_MAX;  // a wait that would pass it throws SimulationIdle
  int refresh_hz = 60;                     // what refresh_hz() reports
};

// Tick count of a time of day, for SimOptions::start_tick.
std::uint32_t ticks_at(int hours, int minutes, int seconds);

struct ToneEvent {
  enum class Kind { tone, off, units_on, units_off };
  std::uint64_t time;  // virtual time in reference-clock periods
  Kind kind;
  std::uint16_t divisor;  // for Kind::tone

  friend bool operator==(const ToneEvent&, const ToneEvent&) = default;
};

class SimulationIdle : public std::exception {
 public:
  const char* what() const noexcept override { return "the program waits for a key that no script will give"; }
};

// The program broke a rule of the platform interface.
class SimulationFault : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

class SimPlatform final : public Platform {
 public:
  explicit SimPlatform(SimOptions options = {});

  // --- Script ---------------------------------------------------------------
  void press_key_at(std::uint64_t time, Key key);
  void press_modifier_at(std::uint64_t time);   // sets key_down_mark only
  void press_ctrl_break_at(std::uint64_t time);  // sets break_request and key_down_mark
  // Each byte of `text` as a key, `spacing` periods apart; "\r" is Enter,
  // "\b" Backspace, "\x1b" Esc; other bytes carry scan code 0.
  void type_at(std::uint64_t time, std::string_view text, std::uint64_t spacing = 1000);

  // --- Observation ----------------------------------------------------------
  std::uint64_t now() const { return now_; }
  static constexpr std::uint64_t seconds(double s) { return static_cast<std::uint64_t>(s * reference_clock_hz); }
  const std::vector<ToneEvent>& tone_log() const { return tone_log_; }
  bool screen_open() const { return screen_open_; }
  bool units_running() const { return units_running_; }
  std::uint64_t polls() const { return polls_; }
  // Every wait_until call counts, also one that returns at once, so that a
  // loop that sleeps too often shows up here even when virtual time stands.
  std::uint64_t waits() const { return waits_; }
  std::uint64_t deadline_waits() const { return deadline_waits_; }  // those with wake_on_deadline
  const std::uint8_t* pixels() const { return pixels_.data(); }

  // --- Platform ---------------------------------------------------------------
  void open_screen() override;
  void close_screen() override;
  std::uint8_t* pixels() override { return pixels_.data(); }

  bool key_waiting() override;
  bool take_key(Key& key) override { return keys_.queue.pop(key); }
  void discard_keys() override { keys_.queue.clear(); }
  bool break_request() override { return keys_.break_request.load(); }
  void clear_break_request() override { keys_.break_request.store(false); }
  bool key_down_mark() override { return keys_.key_down_mark.load(); }
  void clear_key_down_mark() override { keys_.key_down_mark.store(false); }

  std::uint32_t tick_count() override;
  std::uint64_t steady_ns() override;
  int refresh_hz() override { return options_.refresh_hz; }
  void wait_until(unsigned wake, std::uint32_t seen_tick = 0, std::uint64_t deadline_ns = 0) override;

  void set_tone(std::uint16_t divisor) override;
  void tone_off() override;
  void start_units(UnitListener& listener) override;
  void stop_units() override;
  void hold_units() override { ++holds_; }
  void release_units() override;
  void wait_for_unit() override;

 private:
  enum class EventKind { key, modifier, ctrl_break };
  struct ScriptedEvent {
    std::uint64_t time;
    EventKind kind;
    Key key;
  };

  void schedule(ScriptedEvent event);
  bool condition_holds(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns);
  // Runs every event due up to `target` in time order, then sets now_ to it.
  void advance_to(std::uint64_t target);
  std::uint64_t next_tick_boundary() const;
  // What on_unit shares with the program may only change with units held.
  void expect_units_held(const char* call) const;

  SimOptions options_;
  std::uint64_t now_ = 0;
  std::array<std::uint8_t, screen_width * screen_height> pixels_{};
  bool screen_open_ = false;

  KeyState keys_;
  std::vector<ScriptedEvent> script_;  // kept in time order
  std::size_t next_event_ = 0;
  std::uint64_t polls_ = 0;
  std::uint64_t waits_ = 0;
  std::uint64_t deadline_waits_ = 0;

  UnitListener* listener_ = nullptr;
  bool units_running_ = false;
  bool units_logged_ = false;
  std::uint64_t next_unit_time_ = 0;
  int holds_ = 0;
  bool in_unit_ = false;  // inside listener_->on_unit()
  std::vector<ToneEvent> tone_log_;
};

}  // namespace orbitweave
