/*
 * Plays a machine whose clock is now_, a count of periods that only grows. Waits and key polls
 * choose a target time and hand it to advance_to, which runs the scripted events and units due by
 * then in time order, so keys and on_unit calls arrive at repeatable times. Tone calls make no
 * sound but append to tone_log_ with the current virtual time. A hold count and the in_unit_ flag
 * decide whether a call that touches the units is allowed.
 */
#include "platform/sim/sim_platform.h"

#include <algorithm>
#include <string>

#include "platform/pc_keys.h"
#include "base/program_stop.h"

namespace orbitweave {

// Rounds down to a whole tick: 23:59:59 is 86399 * 1193180 / 65536, tick 1573021. The product
// outgrows 32 bits, hence the 64-bit cast before multiplying.
std::uint32_t ticks_at(int hours, int minutes, int seconds) {
  // A time of day is counted at the day clock's round rate, as the clock reads it back.
  const std::uint64_t periods_since_midnight =
      static_cast<std::uint64_t>(hours * 3600 + minutes * 60 + seconds) * day_clock_hz;
  return static_cast<std::uint32_t>(periods_since_midnight / periods_per_tick);
}

SimPlatform::SimPlatform(SimOptions options) : options_(options) {}

// Searches only the events not yet run. One scripted for a time already past goes ahead of the
// later ones and runs at the next advance, without turning now_ back.
void SimPlatform::schedule(ScriptedEvent event) {
  // Equal times keep the order in which they were scripted.
  const auto at = std::upper_bound(script_.begin() + static_cast<std::ptrdiff_t>(next_event_), script_.end(), event,
                                   [](const ScriptedEvent& a, const ScriptedEvent& b) { return a.time < b.time; });
  script_.insert(at, event);
}

void SimPlatform::press_key_at(std::uint64_t time, Key key) { schedule({time, EventKind::key, key}); }
void SimPlatform::press_modifier_at(std::uint64_t time) { schedule({time, EventKind::modifier, {}}); }
void SimPlatform::press_ctrl_break_at(std::uint64_t time) { schedule({time, EventKind::ctrl_break, {}}); }

void SimPlatform::type_at(std::uint64_t time, std::string_view text, std::uint64_t spacing) {
  for (const char c : text) {
    Key key{static_cast<std::uint8_t>(c), 0};
    if (c == '\r') key = pc_keys::enter;
    if (c == '\b') key = pc_keys::backspace;
    if (c == '\x1b') key = pc_keys::escape;
    press_key_at(time, key);
    time += spacing;
  }
}

void SimPlatform::open_screen() {
  if (!options_.display_available) {
    throw FatalError(error_illegal_request, "no display in this simulation");
  }
  // Each successful opening starts from pixels of 0; closing leaves them, so a test can still read
  // the last picture.
  pixels_.fill(0);
  screen_open_ = true;
}

void SimPlatform::close_screen() { screen_open_ = false; }

bool SimPlatform::key_waiting() {
  ++polls_;
  // Ends a program that polls forever. The test comes before the poll's cost is added, so now_ can
  // pass the limit by that one step.
  if (now_ > options_.time_limit) throw SimulationIdle();
  advance_to(now_ + options_.poll_cost_periods);
  return !keys_.queue.empty();
}

std::uint32_t SimPlatform::tick_count() {
  return static_cast<std::uint32_t>((options_.start_tick + now_ / periods_per_tick) % ticks_per_day);
}

namespace {

constexpr std::uint64_t nanoseconds_per_second = 1'000'000'000;

// The first period whose steady_ns() reading reaches `deadline_ns`: floor(p *
// 1e9 / R) >= d holds exactly when p >= d * R / 1e9. The product needs 128
// bits; a deadline beyond every period saturates.
std::uint64_t first_period_at(std::uint64_t deadline_ns) {
  __extension__ using wide = unsigned __int128;
  // Adding 1e9 - 1 rounds up. A deadline of 1000 ns gives period 2, read as 1676 ns; period 1
  // reads only 838.
  const wide period = (wide{deadline_ns} * reference_clock_hz + nanoseconds_per_second - 1) / nanoseconds_per_second;
  return period > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(period);
}

}  // namespace

std::uint64_t SimPlatform::steady_ns() {
  __extension__ using wide = unsigned __int128;
  // In 64 bits the product would overflow after about 4.3 hours of virtual time.
  return static_cast<std::uint64_t>(wide{now_} * nanoseconds_per_second / reference_clock_hz);
}

// Strictly after now_: at period 65536 the answer is 131072, so a wait for a tick moves time on.
std::uint64_t SimPlatform::next_tick_boundary() const { return (now_ / periods_per_tick + 1) * periods_per_tick; }

bool SimPlatform::condition_holds(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) {
  return keys_.holds(wake) || ((wake & wake_on_tick) && tick_count() != seen_tick) ||
         ((wake & wake_on_deadline) && steady_ns() >= deadline_ns);
}

void SimPlatform::wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) {
  ++waits_;
  if (wake & wake_on_deadline) ++deadline_waits_;
  while (!condition_holds(wake, seen_tick, deadline_ns)) {
    std::uint64_t next = UINT64_MAX;
    if (wake & wake_on_tick) next = next_tick_boundary();
    if (wake & wake_on_deadline) next = std::min(next, first_period_at(deadline_ns));
    // Scripted events and units are stops whatever `wake` asks for; the loop then tests the
    // condition again and may go on waiting.
    if (next_event_ < script_.size()) next = std::min(next, script_[next_event_].time);
    if (units_running_) next = std::min(next, next_unit_time_);
    if (next == UINT64_MAX || next > options_.time_limit) throw SimulationIdle();
    advance_to(std::max(next, now_));
  }
}

void SimPlatform::advance_to(std::uint64_t target) {
  for (;;) {
    // Worked out afresh on each pass, as on_unit may stop or restart the units.
    const bool key_due = next_event_ < script_.size() && script_[next_event_].time <= target;
    const bool unit_due = units_running_ && next_unit_time_ <= target;
    if (!key_due && !unit_due) break;
    // At equal times the scripted event runs before the unit.
    if (key_due && (!unit_due || script_[next_event_].time <= next_unit_time_)) {
      const ScriptedEvent event = script_[next_event_++];
      now_ = std::max(now_, event.time);
      keys_.key_down_mark = true;
      if (event.kind == EventKind::key) keys_.queue.push(event.key);
      if (event.kind == EventKind::ctrl_break) keys_.break_request = true;
    } else {
      now_ = std::max(now_, next_unit_time_);
      // Moved on before on_unit runs, so that a start_units call from inside it keeps the time it
      // sets.
      next_unit_time_ += periods_per_unit;
      // units_on is logged at the first unit, not at start_units, so its time is when counting
      // really begins.
      if (!units_logged_) {
        tone_log_.push_back({now_, ToneEvent::Kind::units_on, 0});
        units_logged_ = true;
      }
      in_unit_ = true;
      try {
        listener_->on_unit();
      } catch (...) {
        // Without this reset, later calls from outside on_unit would pass expect_units_held
        // unnoticed.
        in_unit_ = false;
        throw;
      }
      in_unit_ = false;
    }
  }
  now_ = std::max(now_, target);
}

void SimPlatform::expect_units_held(const char* call) const {
  if (holds_ > 0 || in_unit_) return;
  throw SimulationFault(std::string(call) + " called with units neither held nor in on_unit");
}

void SimPlatform::set_tone(std::uint16_t divisor) {
  expect_units_held("set_tone");
  tone_log_.push_back({now_, ToneEvent::Kind::tone, divisor});
}

void SimPlatform::tone_off() {
  expect_units_held("tone_off");
  tone_log_.push_back({now_, ToneEvent::Kind::off, 0});
}

void SimPlatform::start_units(UnitListener& listener) {
  listener_ = &listener;
  units_running_ = true;
  units_logged_ = false;
  // The first unit falls on a tick boundary: started at period 100000, it runs at 131072.
  next_unit_time_ = next_tick_boundary();
}

void SimPlatform::stop_units() {
  expect_units_held("stop_units");
  // Stopping twice logs a single units_off, but the hold rule is checked both times.
  if (!units_running_) return;
  units_running_ = false;
  tone_log_.push_back({now_, ToneEvent::Kind::units_off, 0});
}

// Holds nest: units count as held until each hold_units has its release.
void SimPlatform::release_units() {
  if (holds_ == 0) throw SimulationFault("release_units without hold_units");
  --holds_;
}

void SimPlatform::wait_for_unit() {
  // On a real machine the unit could never come: the hold keeps it off.
  if (holds_ > 0) throw SimulationFault("wait_for_unit with units held");
  if (!units_running_) return;
  if (next_unit_time_ > options_.time_limit) throw SimulationIdle();
  // Scripted events due up to the unit run as well, before it.
  advance_to(next_unit_time_);
}

}  // namespace orbitweave
