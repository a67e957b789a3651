// What the program needs of a machine, in the program's own words: a screen of
// colour numbers, a type-ahead queue of keys with two flags, the time of day in
// clock ticks, and a square-wave tone with a unit tick for note timing.
//
// Two implementations: platform/sim (virtual time, for tests and headless
// rendering) and platform/sdl (a real window, keyboard and sound card).
//
//   Platform& platform = ...;
//   platform.open_screen();
//   store_pixel(platform.pixels() + y * screen_width + x, colour);   // visible at once
//   while (!platform.key_waiting()) draw_more();
//   Key key; platform.take_key(key);
//
// Pixels go through platform/screen_pixel.h, since the window's presenter
// reads them from another thread.
//
// Threads: the program calls everything from its one thread. Producers on the
// platform's side (keyboard, clock, unit tick) only append and set; the program
// only takes and clears. UnitListener::on_unit runs in the platform's timer
// context, with units held, and may call set_tone, tone_off and stop_units.
#pragma once

#include <cstdint>

#include "platform/key_queue.h"

namespace orbitweave {

inline constexpr int screen_width = 640;
inline constexpr int screen_height = 480;

// One crystal times everything, as on the PC: the reference clock of the
// programmable interval timer. A clock tick is 65536 of its periods, a tune
// unit 2048, so 32 units make one tick exactly and the two never drift apart.
// Tones and tune units follow the crystal itself: 14.31818 MHz / 12, rounded.
inline constexpr std::uint32_t reference_clock_hz = 1193182;
// The time of day turns ticks into seconds at the round figure that the PC's
// BIOS and DOS use for the same crystal, 2 Hz low: 1193180 / 65536 ticks a second.
inline constexpr std::uint32_t day_clock_hz = 1193180;
inline constexpr std::uint32_t periods_per_tick = 65536;
inline constexpr std::uint32_t periods_per_unit = 2048;
inline constexpr std::uint32_t units_per_tick = periods_per_tick / periods_per_unit;
inline constexpr std::uint32_t ticks_per_day = 1573040;  // the count runs 0 .. 1573039
static_assert(ticks_per_day == std::uint64_t{86400} * day_clock_hz / periods_per_tick);

// The tune timer's countdown, called once per time unit while units run.
class UnitListener {
 public:
  virtual void on_unit() = 0;

 protected:
  ~UnitListener() = default;
};

// Conditions a wait can end on; they are levels, not edges, so nothing that
// happened just before the call is missed.
enum WakeOn : unsigned {
  wake_on_key_queued = 1u << 0,     // the key queue is not empty
  wake_on_key_down = 1u << 1,       // key_down_mark is set
  wake_on_break_request = 1u << 2,  // break_request is set
  wake_on_tick = 1u << 3,           // tick_count() differs from the tick passed in
  wake_on_deadline = 1u << 4,       // steady_ns() has reached the deadline passed in
};

class Platform {
 public:
  virtual ~Platform() = default;

  // --- Display --------------------------------------------------------------
  // Opens the 640 x 480, 16-colour screen, all colour 0. FatalError 5, with
  // the cause, when no such screen can be had; nothing is shown then.
  virtual void open_screen() = 0;
  // Gives the screen back (closes the window). Harmless when not open.
  virtual void close_screen() = 0;
  // screen_width * screen_height colour numbers 0..15, row after row; valid
  // for the platform's whole life. Every write is visible without a later call.
  virtual std::uint8_t* pixels() = 0;

  // --- Keys -----------------------------------------------------------------
  // The drawing loop's poll: true when a key waits. Must cost a few
  // instructions when none does (the simulation charges virtual time here).
  virtual bool key_waiting() = 0;
  // Whether the drawing loop may do a few microseconds of work between two
  // calls of key_waiting without changing anything but how soon a key is
  // seen: true where the call only reads memory; false where every call
  // counts, as the simulation's virtual time does.
  virtual bool polls_may_be_spaced() { return false; }
  // Takes the oldest key; false when none waits. Never blocks.
  virtual bool take_key(Key& key) = 0;
  virtual void discard_keys() = 0;
  virtual bool break_request() = 0;
  virtual void clear_break_request() = 0;
  virtual bool key_down_mark() = 0;
  virtual void clear_key_down_mark() = 0;

  // --- Clock ----------------------------------------------------------------
  // Clock ticks since local midnight, read as one value; back to 0 at midnight.
  virtual std::uint32_t tick_count() = 0;
  // A steady clock in nanoseconds from an arbitrary origin (virtual time in
  // the simulation); never goes back, whatever the time of day does.
  virtual std::uint64_t steady_ns() = 0;
  // Display refreshes per second, for spreading paced drawing over frames;
  // 60 when the display does not say.
  virtual int refresh_hz() = 0;

  // Blocks, without spinning, until one of the WakeOn conditions in `wake`
  // holds; returns at once when one already does. `seen_tick` is the tick
  // count that wake_on_tick compares with; `deadline_ns` the steady_ns()
  // reading that wake_on_deadline waits for.
  virtual void wait_until(unsigned wake, std::uint32_t seen_tick = 0, std::uint64_t deadline_ns = 0) = 0;

  // --- Tone -----------------------------------------------------------------
  // Square wave of reference_clock_hz / divisor Hz; the rest divisor 36 is
  // above hearing and sounds as silence.
  virtual void set_tone(std::uint16_t divisor) = 0;
  // Switches the tone output off.
  virtual void tone_off() = 0;
  // Starts the unit tick: listener.on_unit() is first called at the next
  // clock tick boundary, then once every time unit. Call with units not running.
  virtual void start_units(UnitListener& listener) = 0;
  // Stops the unit tick (the clock tick goes back to its normal rate). May be
  // called from on_unit, or by the program with units held.
  virtual void stop_units() = 0;
  // Holds the unit tick off while the program touches what on_unit uses.
  virtual void hold_units() = 0;
  virtual void release_units() = 0;
  // Blocks until the next on_unit call has returned; at once when units are
  // not running. Call with units not held.
  virtual void wait_for_unit() = 0;

  // --- Ending ---------------------------------------------------------------
  // True once the user has closed the window (or the process was asked to
  // stop); every wait then throws ProgramEnd, and the end must not linger.
  virtual bool closing() { return false; }
};

// Holds the unit tick off for a scope.
class UnitHold {
 public:
  explicit UnitHold(Platform& platform) : platform_(platform) { platform_.hold_units(); }
  ~UnitHold() { platform_.release_units(); }
  UnitHold(const UnitHold&) = delete;
  UnitHold& operator=(const UnitHold&) = delete;

 private:
  Platform& platform_;
};

}  // namespace orbitweave
