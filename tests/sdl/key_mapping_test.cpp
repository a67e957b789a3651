/*
 * Checks how SDL key events become PC key pairs of a character and a scan code. A key-down either
 * yields an action at once, with a pair if it is to be queued, or yields none and leaves the
 * character to the text event that follows. The mapper therefore carries state from key_down to
 * text_input: the scan code for the coming text, or the fact that this text must be dropped. Calls
 * have to come in the order of the events. The last tests cover the conversion from Unicode and
 * UTF-8 to code page 437 bytes, which the text path depends on.
 */
#include "platform/sdl/input/key_mapping.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/pc_keys.h"

namespace orbitweave {
namespace {

// Turns a result into text so that a failed comparison shows the action and both numbers. The
// character is printed as a number because many of the expected ones are control characters.
std::string describe(const KeyDown& down) {
  // Indexed by the numeric value of the action, so the names must stay in the order of the
  // KeyAction enumerators; a new action needs a name here too.
  static const char* const names[] = {"none", "queue", "ctrl_break", "toggle_full_screen", "print_screen"};
  return std::string(names[static_cast<int>(down.action)]) + " (" + std::to_string(down.key.character) + ", " +
         std::to_string(down.key.scan) + ")";
}

// Unicode ends at 0x10FFFF, so with bit 30 set such a code cannot be mistaken for a character.
constexpr int sdlk(int usage) { return usage | (1 << 30); }  // SDL's key code of a key without a character

// The usage tells which physical key went down, the keycode what the layout puts on it. They are
// separate fields because the two differ on some layouts, as in the AZERTY case.
struct KeyDownCase {
  const char* what;
  int usage;
  int keycode;
  unsigned modifiers;
  KeyDown expected;
};

TEST(KeyMapping, KeyDownsGiveThePcPairs) {
  const KeyAction q = KeyAction::queue;
  // With Ctrl the character is the low five bits of the layout's character: 'a' is 97 and gives 1,
  // '[' is 91 and gives 27. The 6 and minus keys count as '^' and '_', giving 30 and 31. The scan
  // code follows the physical key, so Ctrl+A on AZERTY is {1, 16}, with the scan code of Q. Alt
  // with a letter gives character 0 and the scan code alone. An empty expectation means that the
  // key-down itself enters nothing.
  const std::vector<KeyDownCase> cases = {
      {"Enter", hid_return, '\r', 0, {q, pc_keys::enter}},
      {"keypad Enter", hid_kp_enter, sdlk(hid_kp_enter), 0, {q, pc_keys::enter}},
      {"Backspace", hid_backspace, '\b', 0, {q, pc_keys::backspace}},
      {"Tab", hid_tab, '\t', 0, {q, pc_keys::tab}},
      {"Esc", hid_escape, 27, 0, {q, pc_keys::escape}},
      {"Up", hid_up, sdlk(hid_up), 0, {q, {0, 72}}},
      {"Down", hid_down, sdlk(hid_down), 0, {q, {0, 80}}},
      {"Left", hid_left, sdlk(hid_left), 0, {q, {0, 75}}},
      {"Right", hid_right, sdlk(hid_right), 0, {q, {0, 77}}},
      {"Home", hid_home, sdlk(hid_home), 0, {q, {0, 71}}},
      {"End", hid_end, sdlk(hid_end), 0, {q, {0, 79}}},
      {"Page Up", hid_page_up, sdlk(hid_page_up), 0, {q, {0, 73}}},
      {"Page Down", hid_page_down, sdlk(hid_page_down), 0, {q, {0, 81}}},
      {"Insert", hid_insert, sdlk(hid_insert), 0, {q, {0, 82}}},
      {"Delete", hid_delete, 127, 0, {q, {0, 83}}},
      {"F1", hid_f1, sdlk(hid_f1), 0, {q, {0, 59}}},
      {"F5 with Shift", hid_f1 + 4, sdlk(hid_f1 + 4), mod_shift, {q, {0, 63}}},
      {"F10", hid_f10, sdlk(hid_f10), 0, {q, {0, 68}}},
      {"F11", hid_f11, sdlk(hid_f11), 0, {q, {0, 133}}},
      {"F12", hid_f12, sdlk(hid_f12), 0, {q, {0, 134}}},
      {"keypad 8, Num Lock off", hid_kp_1 + 7, sdlk(hid_kp_1 + 7), 0, {q, {0, 72}}},
      {"keypad 1, Num Lock off", hid_kp_1, sdlk(hid_kp_1), 0, {q, {0, 79}}},
      {"keypad 0, Num Lock off", hid_kp_0, sdlk(hid_kp_0), 0, {q, {0, 82}}},
      {"keypad ., Num Lock off", hid_kp_period, sdlk(hid_kp_period), 0, {q, {0, 83}}},
      {"keypad 8, Num Lock on: text follows", hid_kp_1 + 7, sdlk(hid_kp_1 + 7), mod_num_lock, {}},
      {"a: text follows", hid_a, 'a', 0, {}},
      {"Shift alone", hid_left_shift, sdlk(hid_left_shift), mod_shift, {}},
      {"Ctrl+A", hid_a, 'a', mod_ctrl, {q, {1, 30}}},
      {"Ctrl+C is an ordinary key", hid_a + 2, 'c', mod_ctrl, {q, {3, 46}}},
      {"Ctrl+Z", hid_z, 'z', mod_ctrl, {q, {26, 44}}},
      {"Ctrl+Shift+A", hid_a, 'a', mod_ctrl | mod_shift, {q, {1, 30}}},
      {"Ctrl+A on AZERTY (the Q key)", hid_a + 16, 'a', mod_ctrl, {q, {1, 16}}},
      {"Alt+X", hid_a + 23, 'x', mod_left_alt, {q, {0, 45}}},
      {"Alt+Q", hid_a + 16, 'q', mod_left_alt, {q, {0, 16}}},
      {"Ctrl+[ is an Esc", hid_left_bracket, '[', mod_ctrl, {q, {27, 26}}},
      {"Ctrl+\\", hid_backslash, '\\', mod_ctrl, {q, {28, 43}}},
      {"Ctrl+]", hid_right_bracket, ']', mod_ctrl, {q, {29, 27}}},
      {"Ctrl+6", hid_1 + 5, '6', mod_ctrl, {q, {30, 7}}},
      {"Ctrl+Shift+6 (Ctrl+^)", hid_1 + 5, '6', mod_ctrl | mod_shift, {q, {30, 7}}},
      {"Ctrl+-", hid_minus, '-', mod_ctrl, {q, {31, 12}}},
      {"Ctrl+\\ on the key beside left Shift", hid_non_us_backslash, '\\', mod_ctrl, {q, {28, 86}}},
      {"Ctrl+AltGr+[ types nothing", hid_left_bracket, '[', mod_ctrl | mod_right_alt, {}},
      {"Ctrl+digit types nothing", hid_1, '1', mod_ctrl, {}},
      {"Ctrl+= types nothing", hid_equals, '=', mod_ctrl, {}},
      {"Alt+digit types nothing", hid_1, '1', mod_left_alt, {}},
      {"Ctrl+Pause", hid_pause, sdlk(hid_pause), mod_ctrl, {KeyAction::ctrl_break, {}}},
      {"Ctrl+Scroll Lock", hid_scroll_lock, sdlk(hid_scroll_lock), mod_ctrl, {KeyAction::ctrl_break, {}}},
      {"Pause alone", hid_pause, sdlk(hid_pause), 0, {}},
      {"Ctrl+Shift+Pause", hid_pause, sdlk(hid_pause), mod_ctrl | mod_shift, {}},
      {"Ctrl+Alt+Pause", hid_pause, sdlk(hid_pause), mod_ctrl | mod_left_alt, {}},
      {"Alt+Enter", hid_return, '\r', mod_left_alt, {KeyAction::toggle_full_screen, {}}},
      {"right Alt+keypad Enter", hid_kp_enter, sdlk(hid_kp_enter), mod_right_alt, {KeyAction::toggle_full_screen, {}}},
      {"PrintScreen", hid_print_screen, sdlk(hid_print_screen), 0, {KeyAction::print_screen, {}}},
  };
  for (const KeyDownCase& c : cases) {
    // A new mapper for each case keeps what one key-down leaves behind from reaching the next
    // case.
    KeyMapper mapper;
    EXPECT_EQ(describe(mapper.key_down(c.usage, c.keycode, c.modifiers)), describe(c.expected)) << c.what;
  }
}

// No first key-down precedes these calls, so it is the repeat flag itself, not a memory of held
// keys, that holds back the screenshot and the toggle.
TEST(KeyMapping, RepeatsGiveFurtherKeysButNoSecondScreenshotOrToggle) {
  KeyMapper mapper;
  EXPECT_EQ(mapper.key_down(hid_up, sdlk(hid_up), 0, true), (KeyDown{KeyAction::queue, {0, 72}}));
  EXPECT_EQ(mapper.key_down(hid_a, 'a', mod_ctrl, true), (KeyDown{KeyAction::queue, {1, 30}}));
  EXPECT_EQ(mapper.key_down(hid_print_screen, sdlk(hid_print_screen), 0, true).action, KeyAction::none);
  EXPECT_EQ(mapper.key_down(hid_return, '\r', mod_left_alt, true).action, KeyAction::none);
}

TEST(KeyMapping, TextCarriesTheScanCodeOfItsKey) {
  struct TextCase {
    const char* what;
    int usage;
    unsigned modifiers;
    const char* utf8;
    // Empty when no character of the text has a code page 437 byte.
    std::vector<Key> expected;
  };
  const std::vector<TextCase> cases = {
      {"a", hid_a, 0, "a", {{'a', 30}}},
      {"Shift+a", hid_a, mod_shift, "A", {{'A', 30}}},
      {"space", hid_space, 0, " ", {{' ', 57}}},
      {"digit 1", hid_1, 0, "1", {{'1', 2}}},
      {"Shift+1 on a US layout", hid_1, mod_shift, "!", {{'!', 2}}},
      {"keypad 8 with Num Lock", hid_kp_1 + 7, mod_num_lock, "8", {{'8', 72}}},
      {"keypad minus", hid_kp_minus, 0, "-", {{'-', 74}}},
      {"e acute from a French layout", hid_1 + 1, 0, "\xC3\xA9", {{130, 3}}},
      {"degree sign", hid_minus, mod_shift, "\xC2\xB0", {{248, 12}}},
      {"AltGr+Q on a German layout", hid_a + 16, mod_right_alt, "@", {{'@', 16}}},
      {"euro sign has no byte", hid_a + 4, mod_right_alt, "\xE2\x82\xAC", {}},
      {"two characters: only the first has the scan", hid_grave, 0, "`a", {{'`', 41}, {'a', 0}}},
  };
  for (const TextCase& c : cases) {
    KeyMapper mapper;
    // The keycode is passed as 0, so the scan code expected below can only come from the usage.
    // The key-down must yield no action, or the character would be entered twice.
    EXPECT_EQ(mapper.key_down(c.usage, 0, c.modifiers).action, KeyAction::none) << c.what;
    // The remembered scan code serves one character: "`a" gives 41 for the first and 0 for the
    // second.
    EXPECT_EQ(mapper.text_input(c.utf8), c.expected) << c.what;
  }
}

// One mapper serves the whole test on purpose, since each step depends on what the step before it
// left behind.
TEST(KeyMapping, NoKeyIsEnteredTwice) {
  KeyMapper mapper;
  // Alt+a: the key pair from the key-down, and the "a" that the window
  // system still sends as text is dropped.
  EXPECT_EQ(mapper.key_down(hid_a, 'a', mod_left_alt).action, KeyAction::queue);
  EXPECT_TRUE(mapper.text_input("a").empty());
  // Ctrl+digit: no pair and no text.
  EXPECT_EQ(mapper.key_down(hid_1, '1', mod_ctrl).action, KeyAction::none);
  // The action was none here, just as for a plain letter, yet the text is dropped. The action
  // alone does not tell whether text will be accepted.
  EXPECT_TRUE(mapper.text_input("1").empty());
  // Then plain typing works again.
  mapper.key_down(hid_a + 1, 'b', 0);
  // The key-down of b ended the dropping that Ctrl+1 began and supplied scan code 48. This text
  // uses it up, so the "c" below gets 0.
  EXPECT_EQ(mapper.text_input("b"), (std::vector<Key>{{'b', 48}}));
  // Text that comes without a key of its own (an input method) has scan 0.
  EXPECT_EQ(mapper.text_input("c"), (std::vector<Key>{{'c', 0}}));
}

TEST(KeyMapping, Cp437FromUnicode) {
  EXPECT_EQ(cp437_from_unicode(U' '), 32);
  EXPECT_EQ(cp437_from_unicode(U'~'), 126);
  EXPECT_EQ(cp437_from_unicode(U'\u00C7'), 128);  // C cedilla
  EXPECT_EQ(cp437_from_unicode(U'\u00E9'), 130);  // e acute
  EXPECT_EQ(cp437_from_unicode(U'\u00A3'), 156);  // pound
  EXPECT_EQ(cp437_from_unicode(U'\u2591'), 176);  // light shade
  EXPECT_EQ(cp437_from_unicode(U'\u256C'), 206);  // double cross
  EXPECT_EQ(cp437_from_unicode(U'\u00DF'), 225);  // sharp s
  EXPECT_EQ(cp437_from_unicode(U'\u00B0'), 248);  // degree
  EXPECT_EQ(cp437_from_unicode(U'\u00A0'), 255);  // no-break space
  EXPECT_EQ(cp437_from_unicode(U'\u20AC'), -1);   // euro
  EXPECT_EQ(cp437_from_unicode(U'\u007F'), -1);   // control characters never come as text
  EXPECT_EQ(cp437_from_unicode(U'\t'), -1);
  // Every byte of the upper half has a character of its own.
  std::vector<int> seen(256, 0);
  // The range takes in the box drawing and block characters and the black square at U+25A0. A
  // mapping from U+2600 upward would not be counted unless this bound is raised.
  for (char32_t c = 0x80; c < 0x2600; ++c) {
    const int byte = cp437_from_unicode(c);
    // The test also leaves out -1, which would become a huge index after the cast.
    if (byte >= 128) ++seen[static_cast<std::size_t>(byte)];
  }
  for (int byte = 128; byte < 256; ++byte) {
    // Byte 0xE1 is reached from both sharp s and beta, 0xE6 from both the micro sign and mu. A
    // count of 0 would mean a byte that no character gives, a higher count an unexpected
    // duplicate.
    const int expected = byte == 0xE1 || byte == 0xE6 ? 2 : 1;  // beta and mu stand in for two of them
    EXPECT_EQ(seen[static_cast<std::size_t>(byte)], expected) << "byte " << byte;
  }
}

TEST(KeyMapping, Cp437FromUtf8DropsWhatItCannotRead) {
  EXPECT_EQ(cp437_from_utf8("h\xC3\xA9llo"), (std::vector<std::uint8_t>{'h', 130, 'l', 'l', 'o'}));
  EXPECT_EQ(cp437_from_utf8("\xE2\x96\x91\xF0\x9F\x98\x80!"), (std::vector<std::uint8_t>{176, '!'}));  // emoji dropped
  EXPECT_EQ(cp437_from_utf8("\x80x\xC3"), (std::vector<std::uint8_t>{'x'}));  // stray and cut-short bytes
  // A lead byte without its continuation byte is dropped alone; the "(" after it is read afresh
  // and kept.
  EXPECT_EQ(cp437_from_utf8("\xC3(x"), (std::vector<std::uint8_t>{'(', 'x'}));
}

}  // namespace
}  // namespace orbitweave
