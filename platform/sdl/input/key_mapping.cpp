/*
 * Turns key presses and typed text into PC key pairs in two steps. KeyMapper::key_down sees each
 * press first and either answers with a finished action or leaves the key to type. What it decides
 * is kept in text_scan_ and swallow_text_, which the following text_input reads and resets, so a
 * press must be handed over before its text. Scan codes come from the key's position, with the US
 * position of the character as a fallback; characters come from the text, converted from UTF-8 to
 * code page 437.
 */
#include "platform/sdl/input/key_mapping.h"

#include <array>

#include "platform/pc_keys.h"

namespace orbitweave {

namespace {

// Indexed by distance from 'a', both for key positions (usage - hid_a) and for characters (keycode
// - 'a').
constexpr std::array<std::uint8_t, 26> letter_scans = {
    30, 48, 46, 32, 18, 33, 34, 35, 23, 36, 37, 38, 50,  // a .. m
    49, 24, 25, 16, 19, 31, 20, 22, 47, 17, 45, 21, 44,  // n .. z
};

// Unicode code points of the bytes 128 .. 255.
constexpr std::array<char16_t, 128> cp437_upper = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,  // 80
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,  //
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,  // 90
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,  //
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,  // A0
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,  //
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,  // B0
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,  //
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,  // C0
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,  //
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,  // D0
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,  //
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,  // E0
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,  //
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,  // F0
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,  //
};

bool is_letter(int keycode) { return keycode >= 'a' && keycode <= 'z'; }

// The key's position decides, so a letter moved by the layout keeps the scan code of the key
// pressed. The table is only for a usage without a code, and `keycode` must then be 'a' to 'z' or
// the index leaves the array.
std::uint8_t letter_scan(int usage, int keycode) {
  const std::uint8_t scan = pc_scan_code(usage);
  return scan != 0 ? scan : letter_scans[static_cast<std::size_t>(keycode - 'a')];
}

// Keys that never type text: the same pair whatever the modifiers.
bool named_key(int usage, unsigned modifiers, Key& key) {
  // F1 to F10 run on without a gap in both numberings: the fifth gives 59 + 4 = 63. F11 and F12 do
  // not continue the PC's run, hence their own cases below.
  if (usage >= hid_f1 && usage <= hid_f10) {
    key = {0, static_cast<std::uint8_t>(pc_keys::f1.scan + (usage - hid_f1))};
    return true;
  }
  const bool num_lock = (modifiers & mod_num_lock) != 0;
  switch (usage) {
    case hid_return:
    case hid_kp_enter: key = pc_keys::enter; return true;
    case hid_backspace: key = pc_keys::backspace; return true;
    case hid_tab: key = pc_keys::tab; return true;
    case hid_escape: key = pc_keys::escape; return true;
    case hid_f11: key = pc_keys::f11; return true;
    case hid_f12: key = pc_keys::f12; return true;
    case hid_up: key = pc_keys::up; return true;
    case hid_down: key = pc_keys::down; return true;
    case hid_left: key = pc_keys::left; return true;
    case hid_right: key = pc_keys::right; return true;
    case hid_home: key = pc_keys::home; return true;
    case hid_end: key = pc_keys::end; return true;
    case hid_page_up: key = pc_keys::page_up; return true;
    case hid_page_down: key = pc_keys::page_down; return true;
    case hid_insert: key = pc_keys::insert; return true;
    case hid_delete: key = pc_keys::del; return true;
    default: break;
  }
  // With Num Lock off the keypad is a second cursor block; with it on its
  // digits arrive as text.
  if (num_lock) return false;
  // The middle key, hid_kp_1 + 4, is left out: it has no cursor meaning, so key_down treats it as
  // a key that types.
  switch (usage) {
    case hid_kp_1: key = pc_keys::end; return true;
    case hid_kp_1 + 1: key = pc_keys::down; return true;
    case hid_kp_1 + 2: key = pc_keys::page_down; return true;
    case hid_kp_1 + 3: key = pc_keys::left; return true;
    case hid_kp_1 + 5: key = pc_keys::right; return true;
    case hid_kp_1 + 6: key = pc_keys::home; return true;
    case hid_kp_1 + 7: key = pc_keys::up; return true;
    case hid_kp_9: key = pc_keys::page_up; return true;
    case hid_kp_0: key = pc_keys::insert; return true;
    case hid_kp_period: key = pc_keys::del; return true;
    default: return false;
  }
}

// Ctrl with the keys that typed [ \\ ] 6 - gave the control codes 27 .. 31
// on the PC, with the key's own scan code; 0 for any other key.
std::uint8_t ctrl_punctuation(int keycode) {
  // No code here is 0, so key_down can use 0 as "not one of these".
  switch (keycode) {
    case '[': return 27;
    case '\\': return 28;
    case ']': return 29;
    case '6': return 30;
    case '-': return 31;
    default: return 0;
  }
}

// The US key of each of those characters, for a key the table has no code for.
std::uint8_t ctrl_punctuation_scan(int usage, int keycode) {
  const std::uint8_t scan = pc_scan_code(usage);
  if (scan != 0) return scan;
  // key_down comes here only after ctrl_punctuation has accepted the keycode, so the default can
  // only be '-'.
  switch (keycode) {
    case '[': return 26;
    case '\\': return 43;
    case ']': return 27;
    case '6': return 7;
    default: return 12;  // '-'
  }
}

}  // namespace

// Works from position alone, whatever the layout or modifiers. 0 means no code, which letter_scan
// and ctrl_punctuation_scan take as the sign to fall back on the character. Codes are not unique:
// the keypad shares those of the cursor block, Enter and slash, so a scan code cannot be turned
// back into a usage.
std::uint8_t pc_scan_code(int usage) {
  if (usage >= hid_a && usage <= hid_z) return letter_scans[static_cast<std::size_t>(usage - hid_a)];
  // The digit row ends with 0, after 9, so the codes run from 2 for '1' to 11 for '0'.
  if (usage >= hid_1 && usage <= hid_0) return static_cast<std::uint8_t>(2 + (usage - hid_1));
  if (usage >= hid_f1 && usage <= hid_f10) return static_cast<std::uint8_t>(59 + (usage - hid_f1));
  switch (usage) {
    case hid_return: return 28;
    case hid_escape: return 1;
    case hid_backspace: return 14;
    case hid_tab: return 15;
    case hid_space: return 57;
    case hid_minus: return 12;
    case hid_equals: return 13;
    case hid_left_bracket: return 26;
    case hid_right_bracket: return 27;
    case hid_backslash:
    case hid_non_us_hash: return 43;
    case hid_semicolon: return 39;
    case hid_apostrophe: return 40;
    case hid_grave: return 41;
    case hid_comma: return 51;
    case hid_period: return 52;
    case hid_slash: return 53;
    case hid_caps_lock: return 58;
    case hid_f11: return 133;
    case hid_f12: return 134;
    case hid_scroll_lock: return 70;
    case hid_insert: return 82;
    case hid_home: return 71;
    case hid_page_up: return 73;
    case hid_delete: return 83;
    case hid_end: return 79;
    case hid_page_down: return 81;
    case hid_right: return 77;
    case hid_left: return 75;
    case hid_down: return 80;
    case hid_up: return 72;
    case hid_num_lock: return 69;
    case hid_kp_divide: return 53;
    case hid_kp_multiply: return 55;
    case hid_kp_minus: return 74;
    case hid_kp_plus: return 78;
    case hid_kp_enter: return 28;
    case hid_kp_1: return 79;
    case hid_kp_1 + 1: return 80;
    case hid_kp_1 + 2: return 81;
    case hid_kp_1 + 3: return 75;
    case hid_kp_1 + 4: return 76;
    case hid_kp_1 + 5: return 77;
    case hid_kp_1 + 6: return 71;
    case hid_kp_1 + 7: return 72;
    case hid_kp_9: return 73;
    case hid_kp_0: return 82;
    case hid_kp_period: return 83;
    case hid_non_us_backslash: return 86;
    case hid_left_ctrl:
    case hid_right_ctrl: return 29;
    case hid_left_shift: return 42;
    case hid_right_shift: return 54;
    case hid_left_alt:
    case hid_right_alt: return 56;
    default: return 0;
  }
}

int cp437_from_unicode(char32_t character) {
  if (character >= 32 && character <= 126) return static_cast<int>(character);
  // Control characters and 127 are refused; Enter, Tab and the like are queued by key_down
  // instead.
  if (character < 128) return -1;
  // The index is the byte less 128: 0x00E9 stands at index 2 and gives 130.
  for (std::size_t i = 0; i < cp437_upper.size(); ++i) {
    if (cp437_upper[i] == character) return static_cast<int>(128 + i);
  }
  // Look-alikes that keyboards type for the Greek letters of the table.
  if (character == 0x03B2) return 0xE1;  // beta for sharp s
  if (character == 0x03BC) return 0xE6;  // mu for micro sign
  return -1;
}

// Characters without a byte in the code page are dropped without a substitute, so the result may
// be shorter than the text, or empty. For example, C3 A9 gives (3 << 6) | 0x29 = 0xE9, which
// becomes the single byte 130.
std::vector<std::uint8_t> cp437_from_utf8(std::string_view text) {
  std::vector<std::uint8_t> bytes;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto lead = static_cast<unsigned char>(text[i]);
    std::size_t length = 0;
    char32_t code = 0;
    if (lead < 0x80) {
      length = 1;
      code = lead;
    } else if ((lead & 0xE0) == 0xC0) {
      length = 2;
      code = lead & 0x1F;
    } else if ((lead & 0xF0) == 0xE0) {
      length = 3;
      code = lead & 0x0F;
    } else if ((lead & 0xF8) == 0xF0) {
      length = 4;
      code = lead & 0x07;
    } else {
      ++i;  // a stray continuation byte or no UTF-8 at all
      continue;
    }
    std::size_t taken = 1;
    // The length is tested before the byte is read, so a sequence cut off by the end of the text
    // stops there.
    while (taken < length && i + taken < text.size() &&
           (static_cast<unsigned char>(text[i + taken]) & 0xC0) == 0x80) {
      code = (code << 6) | (static_cast<unsigned char>(text[i + taken]) & 0x3F);
      ++taken;
    }
    // Only the bytes that belonged to the sequence are skipped. The one that broke it is read
    // again as a lead: E2 41 loses the E2 but keeps the 'A'. `taken` is at least 1, so the loop
    // always advances.
    i += taken;
    if (taken < length) continue;  // cut short
    const int byte = cp437_from_unicode(code);
    if (byte >= 0) bytes.push_back(static_cast<std::uint8_t>(byte));
  }
  return bytes;
}

// The order of the tests matters: special actions first, then Alt and Ctrl combinations, then
// named keys, and text last. A key answered before the end leaves swallow_text_ set, so text that
// arrives for the same press is not queued a second time.
KeyDown KeyMapper::key_down(int usage, int keycode, unsigned modifiers, bool repeat) {
  text_scan_ = 0;
  swallow_text_ = true;  // unless the key turns out to be one that types
  const bool shift = (modifiers & mod_shift) != 0;
  const bool ctrl = (modifiers & mod_ctrl) != 0;
  const bool left_alt = (modifiers & mod_left_alt) != 0;
  // Right Alt is kept apart from left Alt because many layouts type characters with it: alone it
  // must reach the text path, while left Alt must not.
  const bool any_alt = (modifiers & (mod_left_alt | mod_right_alt)) != 0;

  // A held key acts once. The repeat still returns here; otherwise a held Alt+Enter would fall
  // through to named_key and queue Enter.
  if (usage == hid_print_screen) return {repeat ? KeyAction::none : KeyAction::print_screen, {}};
  if ((usage == hid_return || usage == hid_kp_enter) && any_alt && !ctrl) {
    return {repeat ? KeyAction::none : KeyAction::toggle_full_screen, {}};
  }
  if (usage == hid_pause || usage == hid_scroll_lock) {
    return {ctrl && !shift && !any_alt ? KeyAction::ctrl_break : KeyAction::none, {}};
  }
  // Tested before Ctrl, so Ctrl with left Alt and a letter gives this pair too: character 0 and
  // the letter's scan code, {0, 30} for 'a'.
  if (is_letter(keycode) && left_alt) return {KeyAction::queue, {0, letter_scan(usage, keycode)}};
  if (is_letter(keycode) && ctrl && !any_alt) {
    // Letters map to 1 to 26: Ctrl+C on its usual key gives {3, 46}.
    return {KeyAction::queue, {static_cast<std::uint8_t>(keycode - 'a' + 1), letter_scan(usage, keycode)}};
  }
  if (ctrl && !any_alt && ctrl_punctuation(keycode) != 0) {
    return {KeyAction::queue, {ctrl_punctuation(keycode), ctrl_punctuation_scan(usage, keycode)}};
  }
  Key key;
  // Must come before the Ctrl and Alt test below, or a cursor key pressed with Ctrl would be lost.
  if (named_key(usage, modifiers, key)) return {KeyAction::queue, key};
  if (ctrl || left_alt) return {};
  // This key types, so nothing is queued yet; its scan code waits for text_input. Space goes this
  // way and comes out as {32, 57}, equal to pc_keys::space.
  swallow_text_ = false;
  text_scan_ = pc_scan_code(usage);
  return {};
}

// One text may hold several characters from a single press. The first that survives conversion
// gets the key's scan code and the others 0, since no key of their own was pressed.
std::vector<Key> KeyMapper::text_input(std::string_view utf8) {
  std::vector<Key> keys;
  if (!swallow_text_) {
    std::uint8_t scan = text_scan_;
    for (std::uint8_t byte : cp437_from_utf8(utf8)) {
      keys.push_back({byte, scan});
      scan = 0;
    }
  }
  // The state serves one text only. Text that comes later without a press is accepted, with scan
  // code 0.
  text_scan_ = 0;
  swallow_text_ = false;
  return keys;
}

}  // namespace orbitweave
