// Keys and the time of day: the program's only contact with the keyboard and
// the clock.
//
//   Keyboard keyboard(platform);
//   std::string k = keyboard.poll_key();     // "", "a", or "\0H" for Up; never waits
//   keyboard.wait_keys(1);                   // waits for one key; extended keys give "\0"
//   Key key = keyboard.read_key();           // the line editor's read: both codes
//   keyboard.pause_seconds(1);               // 18 tick changes, or until a key goes down
//   keyboard.wait_blink(keyboard.clock_seconds(), 0.5);
//
// A pending Ctrl+Break is acted on where the program reads keys or writes text:
// act_on_break() clears it, throws the waiting keys away and throws ProgramEnd.
#pragma once

#include <string>

#include "platform/platform.h"

namespace orbitweave {

// The time of day runs at the day clock's rate, not the crystal's: the
// division rounds to 0.05492549321979919; the other quotient is exact.
inline constexpr double seconds_per_tick = double{periods_per_tick} / day_clock_hz;
inline constexpr double ticks_per_second = double{day_clock_hz} / periods_per_tick;

class Keyboard {
 public:
  explicit Keyboard(Platform& platform) : platform_(platform) {}

  // The drawing loop's poll: a few instructions when no key waits.
  std::string poll_key() {
    if (!platform_.key_waiting()) return {};
    return take_polled_key();
  }
  std::string wait_keys(int count);  // FatalError 5 when count < 0
  Key read_key();
  double clock_seconds();
  void pause_seconds(double seconds);  // FatalError 5 outside 0 .. 86400
  // Returns once clock_seconds() - mark (plus 86400 across midnight) is at
  // least `seconds`, sleeping between tick changes.
  void wait_blink(double mark, double seconds);

  void act_on_break();  // when a Ctrl+Break is pending: ends the program
  void release();       // the end of the program: nothing is left waiting

 private:
  std::string take_polled_key();

  Platform& platform_;
};

}  // namespace orbitweave
