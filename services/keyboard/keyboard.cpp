#include "services/keyboard/keyboard.h"

#include <cmath>
#include <cstddef>
#include <cstdint>

#include "base/program_stop.h"

namespace orbitweave {
namespace {

constexpr double seconds_per_day = 86400;

// The gray cursor block of a 101/102-key keyboard may arrive as character
// 224 with the scan code of its keypad twin (plain or with Ctrl); it reads
// exactly like that twin. A 224 typed as text stays a character, whatever
// key it came from, so only the cursor block's own scan codes count.
bool is_cursor_block(std::uint8_t scan) {
  switch (scan) {
    case 71: case 72: case 73: case 75: case 77:   // Home Up PgUp Left Right
    case 79: case 80: case 81: case 82: case 83:   // End Down PgDn Ins Del
    case 115: case 116: case 117: case 118: case 119:  // Ctrl+ Left Right End PgDn Home
    case 132: case 141: case 145: case 146: case 147:  // Ctrl+ PgUp Up Down Ins Del
      return true;
    default:
      return false;
  }
}

Key as_read(Key key) {
  if (key.character == 224 && is_cursor_block(key.scan)) key.character = 0;
  return key;
}

}  // namespace

std::string Keyboard::take_polled_key() {
  act_on_break();
  Key key;
  if (!platform_.take_key(key)) {
    // Only the program takes keys, so a waiting key can vanish only because
    // the platform is shutting down.
    if (platform_.closing()) throw ProgramEnd();
    return {};
  }
  key = as_read(key);
  if (key.character != 0) return std::string(1, static_cast<char>(key.character));
  return std::string{'\0', static_cast<char>(key.scan)};
}

Key Keyboard::read_key() {
  act_on_break();
  Key key;
  while (!platform_.take_key(key)) {
    platform_.wait_until(wake_on_key_queued | wake_on_break_request);
    act_on_break();
  }
  return as_read(key);
}

std::string Keyboard::wait_keys(int count) {
  if (count < 0) throw FatalError(error_illegal_request);
  std::string text;
  text.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) text.push_back(static_cast<char>(read_key().character));
  return text;
}

double Keyboard::clock_seconds() { return platform_.tick_count() * seconds_per_tick; }

void Keyboard::pause_seconds(double seconds) {
  // Written so that NaN fails as well.
  if (!(seconds >= 0 && seconds <= seconds_per_day)) throw FatalError(error_illegal_request);
  // Ties to even under the default rounding mode; 1 s gives 18 ticks.
  auto count = static_cast<std::int64_t>(std::nearbyint(seconds * ticks_per_second));

  platform_.clear_key_down_mark();
  std::uint32_t seen = platform_.tick_count();
  for (;;) {
    if (platform_.key_down_mark()) return;
    if (count == 0) {
      // A pause that rounds to no ticks lasts until a key goes down.
      platform_.wait_until(wake_on_key_down);
      continue;
    }
    // The mark is looked at only when the tick changes, so a key ends the
    // pause at the next tick boundary. Counting changes, not comparing
    // readings, keeps the pause right across midnight.
    platform_.wait_until(wake_on_tick, seen);
    seen = platform_.tick_count();
    if (--count == 0) return;
  }
}

void Keyboard::wait_blink(double mark, double seconds) {
  std::uint32_t seen = platform_.tick_count();
  for (;;) {
    double difference = seen * seconds_per_tick - mark;
    // The clock falls back to 0 at midnight.
    if (difference < 0) difference += seconds_per_day;
    if (difference >= seconds) return;
    platform_.wait_until(wake_on_tick, seen);
    seen = platform_.tick_count();
  }
}

void Keyboard::act_on_break() {
  if (!platform_.break_request()) return;
  platform_.clear_break_request();
  platform_.discard_keys();
  throw ProgramEnd();
}

void Keyboard::release() {
  // A window takes its keys with it when it closes, so nothing typed here can
  // reach the shell, as it could on the PC; the keys and flags of this run are
  // only dropped so that whatever uses the platform next finds it as at start.
  platform_.discard_keys();
  platform_.clear_break_request();
  platform_.clear_key_down_mark();
}

}  // namespace orbitweave
