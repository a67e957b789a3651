// The machine in a browser page: the screen is a buffer whose changed rows
// the page's script paints into a canvas at the animation frame after the
// program ran, keys come from the page's key handlers (keyboard, touch,
// paste), the clock is performance.now(), and tones are scheduled in Web
// Audio at the times of their tune units.
//
//   WebPlatform& platform = web_platform();          // one per page
//   platform.type_keys(answers);                      // a link to a picture: typed as a user would
//   int status = run_program(platform, english_messages(), report);
//   platform.wait_for_restart(status, report.str());  // "press a key to start again"
//
// The program runs on the page's one thread; every wait gives the browser its
// turn through Asyncify, and the page's key handler calls in while the program
// sleeps, waking it at once. The drawing loop's poll reads memory only; every
// few hundred polls it reads the clock, and once its share of an animation
// frame is used it sleeps until the next frame, in which the page paints the
// screen. Tune units are not a timer here: whenever the program enters the
// platform, every unit that has fallen due runs, each stamped with its own
// time, so the tones sound at exactly their units' times (a short fixed
// latency later).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/key_state.h"
#include "platform/keys/key_mapping.h"
#include "platform/platform.h"

namespace orbitweave {

// A key as the page's script types it: what a keyboard's key-down gives.
struct TypedKey {
  int usage = 0;
  int keycode = 0;
  unsigned modifiers = 0;
  std::string text;
};

// A tone change as the page schedules it, and as its test log shows it.
enum class ToneChange : int { tone = 0, off = 1, units_on = 2, units_off = 3 };

class WebPlatform final : public Platform {
 public:
  WebPlatform();

  // --- From the page's key handler ------------------------------------------
  // A key going down, modifiers too: its KeyboardEvent.code as a HID usage,
  // the unshifted character's code point (0 for none), the modifiers, and the
  // text it types (UTF-8, empty for none). Returns the KeyAction, for the
  // page's own keys.
  KeyAction key_down(int usage, int keycode, unsigned modifiers, bool repeat, const char* utf8_text);

  // Keys to type as a user would, one whenever the program waits with the
  // queue empty (the first at the introduction's key).
  void type_keys(std::vector<TypedKey> keys);
  // Stops the drawing run now starting with a key once it shows exactly
  // `points` points (at least 2: the first and one step).
  void stop_run_after(std::uint64_t points);

  // After the program's end: the page says how it ended (the exit status and
  // any error report) and how to start again, and this waits until a key
  // goes down.
  void wait_for_restart(int status, const std::string& report);

  // --- Platform ---------------------------------------------------------------
  void open_screen() override;
  void close_screen() override;
  std::uint8_t* pixels() override { return pixels_.data(); }

  bool key_waiting() override {
    ++run_polls_;
    if (!keys_.queue.empty()) return key_found();
    if (--polls_until_clock_ != 0) return false;
    return poll_clock();
  }
  bool take_key(Key& key) override { return keys_.queue.pop(key); }
  void discard_keys() override { keys_.queue.clear(); }
  bool break_request() override { return keys_.break_request.load(); }
  void clear_break_request() override { keys_.break_request.store(false); }
  bool key_down_mark() override { return keys_.key_down_mark.load(); }
  void clear_key_down_mark() override { keys_.key_down_mark.store(false); }

  std::uint32_t tick_count() override;
  std::uint64_t steady_ns() override;
  int refresh_hz() override;
  void wait_until(unsigned wake, std::uint32_t seen_tick = 0, std::uint64_t deadline_ns = 0) override;

  void set_tone(std::uint16_t divisor) override;
  void tone_off() override;
  void start_units(UnitListener& listener) override;
  void stop_units() override;
  void hold_units() override;
  void release_units() override;
  void wait_for_unit() override;

 private:
  // Reference-clock periods since the page's clock origin.
  std::uint64_t now_periods() const;
  bool poll_clock();
  // Tells the page's test log how many polls ran since the last wait that
  // was not a deadline wait, this one included, how many deadline waits came
  // between them and how long they took. In a drawing run the polls less the
  // waits are the points after the first: a paced run polls after each wait.
  bool key_found();
  // The typed stop of stop_run_after, at the poll that shows its points.
  bool stop_due();
  void type_next_key();
  bool condition_holds(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns);
  // Runs every tune unit due by now, unless units are held.
  void run_due_units();
  // Sleeps until `until_periods`, a key or the next animation frame's paint,
  // whichever comes first; at most a few frames, so that units stay on time.
  void sleep_until(std::uint64_t until_periods);
  void log_tone(ToneChange change, int divisor);

  std::vector<std::uint8_t> pixels_;
  std::vector<TypedKey> typed_keys_;  // still to type, the last first
  std::uint64_t stop_points_ = 0;     // 0: no stop of the page's own
  KeyState keys_;
  KeyMapper mapper_;

  double origin_ms_;              // performance.now() at the clock's origin
  std::uint32_t origin_tick_;     // the time of day there, in ticks
  double frame_started_ms_ = 0;   // when the drawing loop last had its turn back
  std::uint32_t polls_until_clock_ = 1;
  std::uint64_t run_polls_ = 0;
  std::uint64_t run_deadline_waits_ = 0;
  double polls_started_ms_ = 0;

  UnitListener* listener_ = nullptr;
  bool units_running_ = false;
  bool units_logged_ = false;
  std::uint64_t next_unit_periods_ = 0;
  int holds_ = 0;
  bool in_unit_ = false;
  std::uint64_t unit_time_periods_ = 0;  // the time of the unit that on_unit is running for
};

// The page's one machine.
WebPlatform& web_platform();

}  // namespace orbitweave
