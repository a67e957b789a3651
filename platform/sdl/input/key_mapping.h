// The window's keyboard events turned into the PC's key pairs (character
// code, scan code), as plain functions that a table test can drive.
//
//   KeyMapper mapper;
//   KeyDown down = mapper.key_down(usage, keycode, modifiers);  // every press and repeat
//   if (down.action == KeyAction::queue) queue.push(down.key);
//   for (Key key : mapper.text_input(utf8)) queue.push(key);   // the text the layout typed
//
// Physical keys are USB HID keyboard usages (the numbers SDL uses as scan
// codes); `keycode` is what the layout shows on the key: a Unicode code point
// for printable keys (SDL's key codes). Printable characters come from the
// text input, so that any layout types what its keys show; the key-down only
// remembers the physical key's PC scan code for the text that follows it.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/key_queue.h"

namespace orbitweave {

// The USB HID keyboard usages that the mapping knows by name.
enum HidUsage : int {
  hid_a = 4,
  hid_z = 29,
  hid_1 = 30,
  hid_0 = 39,
  hid_return = 40,
  hid_escape = 41,
  hid_backspace = 42,
  hid_tab = 43,
  hid_space = 44,
  hid_minus = 45,
  hid_equals = 46,
  hid_left_bracket = 47,
  hid_right_bracket = 48,
  hid_backslash = 49,
  hid_non_us_hash = 50,
  hid_semicolon = 51,
  hid_apostrophe = 52,
  hid_grave = 53,
  hid_comma = 54,
  hid_period = 55,
  hid_slash = 56,
  hid_caps_lock = 57,
  hid_f1 = 58,
  hid_f10 = 67,
  hid_f11 = 68,
  hid_f12 = 69,
  hid_print_screen = 70,
  hid_scroll_lock = 71,
  hid_pause = 72,
  hid_insert = 73,
  hid_home = 74,
  hid_page_up = 75,
  hid_delete = 76,
  hid_end = 77,
  hid_page_down = 78,
  hid_right = 79,
  hid_left = 80,
  hid_down = 81,
  hid_up = 82,
  hid_num_lock = 83,
  hid_kp_divide = 84,
  hid_kp_multiply = 85,
  hid_kp_minus = 86,
  hid_kp_plus = 87,
  hid_kp_enter = 88,
  hid_kp_1 = 89,
  hid_kp_9 = 97,
  hid_kp_0 = 98,
  hid_kp_period = 99,
  hid_non_us_backslash = 100,
  hid_left_ctrl = 224,
  hid_left_shift = 225,
  hid_left_alt = 226,
  hid_right_ctrl = 228,
  hid_right_shift = 229,
  hid_right_alt = 230,
};

// Modifier state at a key-down. Right Alt counts as AltGr: it leaves the
// layout's text alone, while left Alt makes Alt keys.
enum KeyModifier : unsigned {
  mod_shift = 1u << 0,
  mod_ctrl = 1u << 1,
  mod_left_alt = 1u << 2,
  mod_right_alt = 1u << 3,
  mod_num_lock = 1u << 4,
};

enum class KeyAction {
  none,                // nothing for the queue (text may follow)
  queue,               // `key` goes into the queue
  ctrl_break,          // sets break_request; never queued
  toggle_full_screen,  // Alt+Enter, the window's own
  print_screen,        // saves the screen, the window's own
};

struct KeyDown {
  KeyAction action = KeyAction::none;
  Key key{};

  friend bool operator==(const KeyDown&, const KeyDown&) = default;
};

// PC scan code of a physical key (set 1, as the BIOS reports it); 0 where the
// PC keyboard has no such key.
std::uint8_t pc_scan_code(int usage);

// Code page 437 byte of a Unicode character, or -1 when it has none. Only
// printable characters are mapped: 32..126 and 128..255.
int cp437_from_unicode(char32_t character);

// The code page 437 bytes of UTF-8 text; characters without one, and bytes
// that are not UTF-8, are dropped.
std::vector<std::uint8_t> cp437_from_utf8(std::string_view text);

class KeyMapper {
 public:
  // A key going down, or an automatic repeat of it.
  KeyDown key_down(int usage, int keycode, unsigned modifiers, bool repeat = false);
  // Text typed by the layout. The first character carries the scan code of
  // the key pressed just before; the text of a key that key_down already
  // turned into a key pair is dropped.
  std::vector<Key> text_input(std::string_view utf8);

 private:
  std::uint8_t text_scan_ = 0;
  bool swallow_text_ = false;
};

}  // namespace orbitweave
