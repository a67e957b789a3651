/*
 * Runs the program on the page's one thread, with ticks, tune units and sleeps all worked out from
 * one clock that starts at construction. The browser gets its turn in page_sleep, reached from
 * poll_clock and sleep_until; meanwhile key_down can fill the key state that polls and waits then
 * check. Tune units run from run_due_units when the program enters a poll or wait, or holds or
 * releases them. The counts of polls and deadline waits tie key_waiting, wait_until and stop_due
 * together, and a wait without a deadline starts them afresh.
 */
#include "platform/web/web_platform.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace orbitweave {

// The page's side, in web_page.js: Module.orbitweavePage.
// clang-format off
EM_JS(double, page_ms_since_midnight, (), {
  var d = new Date();
  return ((d.getHours() * 60 + d.getMinutes()) * 60 + d.getSeconds()) * 1000 + d.getMilliseconds();
});
// Asyncify unwinds the C++ stack here and rebuilds it when wakeUp is called. Exported functions
// may run in between, so callers must look at the key state and the clock again afterwards.
EM_JS(void, page_sleep, (double ms, int until_frame), {
  Asyncify.handleSleep(function(wakeUp) { Module.orbitweavePage.sleep(ms, until_frame != 0, wakeUp); });
});
EM_JS(void, page_screen, (const std::uint8_t* pixels, int open), {
  Module.orbitweavePage.screen(pixels, open != 0);
});
EM_JS(void, page_tone, (int kind, double time_ms, double time_periods, int divisor), {
  Module.orbitweavePage.tone(kind, time_ms, time_periods, divisor);
});
EM_JS(void, page_ended, (int status, const char* report), {
  Module.orbitweavePage.ended(status, UTF8ToString(report));
});
EM_JS(void, page_stopped, (double polls, double deadline_waits, double ms), {
  Module.orbitweavePage.stopped(polls, deadline_waits, ms);
});
EM_JS(int, page_refresh_hz, (), { return Module.orbitweavePage.refreshHz(); });
// clang-format on

namespace {

// Polls between two readings of the clock: about 1 ms of drawing.
constexpr std::uint32_t polls_per_clock_reading = 256;
// What the page needs of a frame for itself: painting the screen, its events.
constexpr double page_share_of_frame_ms = 3;
// The longest sleep: a key wakes the program at once anyway, and a unit or
// tick that the browser's timer would overshoot is caught up on waking.
constexpr double longest_sleep_ms = 100;

constexpr double periods_per_ms = reference_clock_hz / 1000.0;

}  // namespace

WebPlatform::WebPlatform() : pixels_(screen_width * screen_height, 0) {
  origin_ms_ = emscripten_get_now();
  // The time of day is read once; tick_count then adds the steady clock to it, so a later change
  // of the system's time does not move the ticks.
  origin_tick_ = static_cast<std::uint32_t>(page_ms_since_midnight() * (day_clock_hz / 1000.0) / periods_per_tick) %
                 ticks_per_day;
}

WebPlatform& web_platform() {
  static WebPlatform platform;
  return platform;
}

std::uint64_t WebPlatform::now_periods() const {
  // The floor at 0 matters because converting a negative double to an unsigned integer is
  // undefined.
  return static_cast<std::uint64_t>(std::max(0.0, (emscripten_get_now() - origin_ms_) * periods_per_ms));
}

KeyAction WebPlatform::key_down(int usage, int keycode, unsigned modifiers, bool repeat, const char* utf8_text) {
  keys_.key_down_mark = true;
  const KeyDown down = mapper_.key_down(usage, keycode, modifiers, repeat);
  if (down.action == KeyAction::queue) keys_.queue.push(down.key);
  if (down.action == KeyAction::ctrl_break) keys_.break_request = true;
  for (const Key key : mapper_.text_input(utf8_text)) keys_.queue.push(key);
  return down.action;
}

void WebPlatform::type_keys(std::vector<TypedKey> keys) {
  // Stored in reverse so that the next key can be popped from the back. Keys left from an earlier
  // call are replaced.
  typed_keys_.assign(keys.rbegin(), keys.rend());
}

void WebPlatform::type_next_key() {
  // A copy, because pop_back destroys the element while key_down still needs its text.
  const TypedKey key = typed_keys_.back();
  typed_keys_.pop_back();
  key_down(key.usage, key.keycode, key.modifiers, false, key.text.c_str());
}

void WebPlatform::stop_run_after(std::uint64_t points) {
  // The minimum of 2 also keeps a request for 0 from meaning "no stop". The next poll is made to
  // reach poll_clock, where the stop is checked. Call this after the last wait without a deadline
  // before the run, as such a wait cancels the stop.
  stop_points_ = std::max<std::uint64_t>(points, 2);
  polls_until_clock_ = 1;
}

bool WebPlatform::stop_due() {
  // A run shows its first point before the first poll, then one more for
  // each poll that did not follow a deadline wait.
  const std::uint64_t shown = 1 + run_polls_ - run_deadline_waits_;
  // With a stop at 1000 and no deadline waits, the first poll shows 2 points and the countdown
  // stays 256. Checks follow at 258, 514 and 770; then 230 are left, so the countdown becomes 230
  // and the next check falls exactly on 1000.
  if (shown < stop_points_) {
    // Each poll adds a point at most: the clock is read again at the stop's poll, or before.
    polls_until_clock_ = static_cast<std::uint32_t>(std::min<std::uint64_t>(polls_until_clock_, stop_points_ - shown));
    return false;
  }
  // Cleared first so that the stop types its key once.
  stop_points_ = 0;
  key_down(hid_space, ' ', 0, false, " ");
  return true;
}

bool WebPlatform::key_found() {
  page_stopped(static_cast<double>(run_polls_), static_cast<double>(run_deadline_waits_),
               emscripten_get_now() - polls_started_ms_);
  return true;
}

void WebPlatform::wait_for_restart(int status, const std::string& report) {
  page_ended(status, report.c_str());
  // Keys still to type would otherwise be typed by wait_until as soon as the queue is empty, and
  // start the program again with nobody there.
  typed_keys_.clear();
  keys_.key_down_mark = false;
  keys_.queue.clear();
  wait_until(wake_on_key_down);
  // The key that restarts the program is dropped here, so the new run does not read it as its
  // first input.
  keys_.key_down_mark = false;
  keys_.queue.clear();
  keys_.break_request = false;
}

void WebPlatform::open_screen() {
  std::fill(pixels_.begin(), pixels_.end(), 0);
  page_screen(pixels_.data(), 1);
}

void WebPlatform::close_screen() { page_screen(pixels_.data(), 0); }

bool WebPlatform::poll_clock() {
  // Must come before stop_due, which may shorten this countdown.
  polls_until_clock_ = polls_per_clock_reading;
  if (stop_points_ != 0 && stop_due()) return key_found();
  const double now = emscripten_get_now();
  const double frame_ms = 1000.0 / refresh_hz();
  // At 60 Hz a frame is 16.7 ms, so the program draws for about 13.7 ms before yielding. At 500 Hz
  // the difference would be -1 ms, and the minimum leaves it 1 ms.
  if (now - frame_started_ms_ >= std::max(1.0, frame_ms - page_share_of_frame_ms)) {
    page_sleep(0, 1);
    frame_started_ms_ = emscripten_get_now();
  }
  run_due_units();
  // The queue is checked again because a key may have arrived during the sleep above.
  return !keys_.queue.empty() && key_found();
}

std::uint32_t WebPlatform::tick_count() {
  return static_cast<std::uint32_t>((origin_tick_ + now_periods() / periods_per_tick) % ticks_per_day);
}

std::uint64_t WebPlatform::steady_ns() {
  return static_cast<std::uint64_t>(std::max(0.0, (emscripten_get_now() - origin_ms_) * 1e6));
}

int WebPlatform::refresh_hz() {
  const int hz = page_refresh_hz();
  // The fallback also keeps poll_clock from dividing by zero.
  return hz > 0 ? hz : 60;
}

bool WebPlatform::condition_holds(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) {
  // Tests for a different tick, not a later one, so the wrap to 0 at midnight counts as a change.
  return keys_.holds(wake) || ((wake & wake_on_tick) && tick_count() != seen_tick) ||
         ((wake & wake_on_deadline) && steady_ns() >= deadline_ns);
}

void WebPlatform::wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) {
  for (;;) {
    if (!typed_keys_.empty() && keys_.queue.empty()) type_next_key();
    run_due_units();
    if (condition_holds(wake, seen_tick, deadline_ns)) break;
    // Stays at the maximum when no tick, deadline or unit limits the sleep; sleep_until takes that
    // as waiting for a key alone.
    std::uint64_t next = UINT64_MAX;
    // The next tick boundary strictly ahead: from 2.5 ticks it is 3, from exactly 3 it is 4.
    if (wake & wake_on_tick) next = (now_periods() / periods_per_tick + 1) * periods_per_tick;
    if (wake & wake_on_deadline) {
      // Rounded up, as rounding down could end the sleep just short of the deadline.
      next = std::min(next, static_cast<std::uint64_t>(std::ceil(deadline_ns / 1e6 * periods_per_ms)));
    }
    // Held units cannot run, so an overdue one would make this loop sleep 0 ms over and over.
    if (units_running_ && holds_ == 0) next = std::min(next, next_unit_periods_);
    sleep_until(next);
  }
  frame_started_ms_ = emscripten_get_now();
  // A deadline wait belongs to a paced run and is counted, so that 10 polls and 4 waits mean 1 +
  // 10 - 4 = 7 points. Another kind of wait ends the run.
  if (wake & wake_on_deadline) {
    ++run_deadline_waits_;
  } else {
    run_polls_ = 0;
    run_deadline_waits_ = 0;
    polls_started_ms_ = frame_started_ms_;
    stop_points_ = 0;  // the run it was for has ended
  }
  if (stop_points_ != 0) polls_until_clock_ = 1;
}

void WebPlatform::sleep_until(std::uint64_t until_periods) {
  // Waiting for a key alone, the page sleeps until one comes: idle is idle.
  if (until_periods == UINT64_MAX) {
    page_sleep(-1, 0);
    return;
  }
  const std::uint64_t now = now_periods();
  // The comparison guards the unsigned subtraction, which would wrap to a huge wait once the time
  // has passed.
  const double ms = until_periods <= now ? 0 : static_cast<double>(until_periods - now) / periods_per_ms;
  // A longer wait is slept in slices of at most 100 ms; both callers loop and work out the rest
  // again.
  page_sleep(std::min(ms, longest_sleep_ms), 0);
}

void WebPlatform::run_due_units() {
  // The in_unit_ test stops a listener that calls back into the platform, for example through
  // release_units, from starting a unit inside a unit.
  if (holds_ > 0 || in_unit_) return;
  const std::uint64_t now = now_periods();
  // The clock was read once, so units falling due during the catch-up are left for the next call.
  // units_running_ is tested each time because on_unit may stop the units.
  while (units_running_ && next_unit_periods_ <= now) {
    unit_time_periods_ = next_unit_periods_;
    next_unit_periods_ += periods_per_unit;
    in_unit_ = true;  // stamps what the unit changes with the unit's own time
    // Logged at the first unit rather than in start_units, so the page gets that unit's own time
    // as the start.
    if (!units_logged_) {
      units_logged_ = true;
      log_tone(ToneChange::units_on, 0);
    }
    listener_->on_unit();
    in_unit_ = false;
  }
}

void WebPlatform::log_tone(ToneChange change, int divisor) {
  const double periods = static_cast<double>(in_unit_ ? unit_time_periods_ : now_periods());
  page_tone(static_cast<int>(change), origin_ms_ + periods / periods_per_ms, periods, divisor);
}

void WebPlatform::set_tone(std::uint16_t divisor) { log_tone(ToneChange::tone, divisor); }

void WebPlatform::tone_off() { log_tone(ToneChange::off, 0); }

void WebPlatform::start_units(UnitListener& listener) {
  // Kept as a pointer, so the listener must outlive its units.
  listener_ = &listener;
  units_running_ = true;
  units_logged_ = false;
  next_unit_periods_ = (now_periods() / periods_per_tick + 1) * periods_per_tick;
}

void WebPlatform::stop_units() {
  if (!units_running_) return;
  units_running_ = false;
  log_tone(ToneChange::units_off, 0);
}

void WebPlatform::hold_units() {
  // Units already due run before the hold takes effect. Holds nest: two holds need two releases,
  // and the release that brings the count to 0 catches up on what fell due meanwhile.
  run_due_units();
  ++holds_;
}

void WebPlatform::release_units() {
  if (holds_ > 0) --holds_;
  run_due_units();
}

void WebPlatform::wait_for_unit() {
  if (!units_running_ || holds_ > 0) return;
  // The wait ends when the schedule moves past this time. A unit already overdue runs at once,
  // without a sleep.
  const std::uint64_t after = next_unit_periods_;
  for (;;) {
    run_due_units();
    if (!units_running_ || next_unit_periods_ > after) break;
    sleep_until(next_unit_periods_);
  }
  frame_started_ms_ = emscripten_get_now();
}

}  // namespace orbitweave
