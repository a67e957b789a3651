// The window's key events and text input turned into PC key pairs.
//
// The input is a run of events, each led by a byte whose low two bits pick:
//   0, 1: a key going down (usage, key code, modifiers, repeat)
//   2:    text input of raw bytes, UTF-8 or not
//   3:    text input made of code points, always UTF-8
// The oracle for code page 437 is the C library's iconv, which the mapping
// does not use: a character is queued exactly when iconv gives it a printable
// byte there (plus the two Greek look-alikes the mapping documents), and then
// as that byte.
#include <iconv.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "byte_reader.h"
#include "fuzz_target.h"
#include "platform/sdl/input/key_mapping.h"

namespace orbitweave::fuzz {

namespace {

class Cp437Oracle {
 public:
  Cp437Oracle() : to_cp437_(iconv_open("CP437", "UTF-32LE")), from_utf8_(iconv_open("UTF-32LE", "UTF-8")) {
    check(to_cp437_ != invalid() && from_utf8_ != invalid(), "the C library converts to code page 437");
  }
  ~Cp437Oracle() {
    iconv_close(to_cp437_);
    iconv_close(from_utf8_);
  }
  Cp437Oracle(const Cp437Oracle&) = delete;
  Cp437Oracle& operator=(const Cp437Oracle&) = delete;

  // The printable code page 437 byte of a character, or -1.
  int byte_of(char32_t code) {
    if (code == 0x03B2) return 0xE1;  // beta typed for sharp s
    if (code == 0x03BC) return 0xE6;  // mu typed for the micro sign
    char in[4];
    for (int i = 0; i < 4; ++i) in[i] = static_cast<char>((code >> (8 * i)) & 0xFF);
    char out[4];
    std::size_t in_left = sizeof in;
    std::size_t out_left = sizeof out;
    char* in_pos = in;
    char* out_pos = out;
    iconv(to_cp437_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(to_cp437_, &in_pos, &in_left, &out_pos, &out_left) == static_cast<std::size_t>(-1)) return -1;
    if (out_pos - out != 1) return -1;
    const int byte = static_cast<unsigned char>(out[0]);
    return byte < 32 || byte == 127 ? -1 : byte;
  }

  // The code points of strict UTF-8; false when the text is not that.
  bool decode(std::string_view text, std::u32string& codes) {
    std::string in(text);
    std::vector<char> out(4 * text.size() + 4);
    char* in_pos = in.data();
    std::size_t in_left = in.size();
    char* out_pos = out.data();
    std::size_t out_left = out.size();
    iconv(from_utf8_, nullptr, nullptr, nullptr, nullptr);
    if (iconv(from_utf8_, &in_pos, &in_left, &out_pos, &out_left) == static_cast<std::size_t>(-1)) return false;
    codes.clear();
    for (const char* p = out.data(); p < out_pos; p += 4) {
      char32_t code = 0;
      for (int i = 0; i < 4; ++i) code |= static_cast<char32_t>(static_cast<unsigned char>(p[i])) << (8 * i);
      codes.push_back(code);
    }
    return true;
  }

 private:
  static iconv_t invalid() { return reinterpret_cast<iconv_t>(-1); }
  iconv_t to_cp437_;
  iconv_t from_utf8_;
};

void append_utf8(std::string& out, char32_t code) {
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
}

bool printable(int byte) { return (byte >= 32 && byte <= 126) || (byte >= 128 && byte <= 255); }

// A key code as SDL gives it: a character for printable keys, else the
// usage with bit 30 set.
int key_code(ByteReader& in, int usage) {
  const std::uint8_t pick = in.byte();
  if (pick < 160) return pick < 128 ? pick : 'a' + pick % 26;
  if (pick < 240) return (1 << 30) | usage;
  return static_cast<int>(in.u32());
}

// The event before a text input, when it was a key going down.
struct LastKeyDown {
  bool any = false;
  int usage = 0;
  KeyAction action = KeyAction::none;
  bool ctrl_or_alt = false;  // Ctrl or left Alt held: such a key types nothing
};

void check_key_down(const KeyDown& down, int usage, bool repeat) {
  if (down.action != KeyAction::queue) {
    check(down.key == Key{}, "only a queued key carries a key pair");
  } else {
    check(down.key.character < 32, "a key-down never queues a printable character: text input does");
    check(down.key.scan != 0, "a queued key carries its scan code");
  }
  if (down.action == KeyAction::ctrl_break) {
    check(usage == hid_pause || usage == hid_scroll_lock, "only Pause and Scroll Lock make Ctrl+Break");
  }
  if (down.action == KeyAction::toggle_full_screen) {
    check(usage == hid_return || usage == hid_kp_enter, "only Enter toggles full screen");
  }
  if (down.action == KeyAction::print_screen) check(usage == hid_print_screen, "only PrintScreen saves the screen");
  if (repeat) {
    check(down.action != KeyAction::toggle_full_screen && down.action != KeyAction::print_screen,
          "a repeat neither toggles full screen nor saves the screen again");
  }
}

void check_text(Cp437Oracle& oracle, const std::vector<Key>& keys, std::string_view text, const LastKeyDown& last) {
  for (std::size_t i = 0; i < keys.size(); ++i) {
    check(printable(keys[i].character), "text becomes printable code page 437 bytes only");
    if (i > 0) check(keys[i].scan == 0, "only the first character of a text carries a scan code");
  }
  if (!keys.empty()) {
    const bool typing_key = last.any && last.action == KeyAction::none && !last.ctrl_or_alt;
    check(keys[0].scan == 0 || (typing_key && keys[0].scan == pc_scan_code(last.usage)),
          "the first character carries the scan code of the key just pressed");
  }
  const std::vector<std::uint8_t> bytes = cp437_from_utf8(text);
  check(bytes.size() <= text.size(), "no more characters than bytes");
  for (const std::uint8_t byte : bytes) check(printable(byte), "text becomes printable code page 437 bytes only");
  check(keys.empty() || keys.size() == bytes.size(), "a text is queued whole or not at all");
  for (std::size_t i = 0; i < keys.size(); ++i) check(keys[i].character == bytes[i], "queued as converted");

  std::u32string codes;
  if (oracle.decode(text, codes)) {
    std::vector<std::uint8_t> expected;
    for (const char32_t code : codes) {
      const int byte = oracle.byte_of(code);
      check(cp437_from_unicode(code) == byte, "a character's code page 437 byte is the standard one");
      if (byte >= 0) expected.push_back(static_cast<std::uint8_t>(byte));
    }
    check(bytes == expected, "every character with a code page 437 byte, and nothing else, in order");
    // A key-down may swallow the text that follows it; other text is queued.
    check(last.any || keys.size() == expected.size(), "text that no key-down announced is queued");
  }
  if (last.any && last.action == KeyAction::queue) {
    check(keys.empty(), "the text of a key already queued as a key pair is dropped");
  }
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  static Cp437Oracle oracle;
  ByteReader in(data, size);
  KeyMapper mapper;
  LastKeyDown last;
  while (!in.empty()) {
    const std::uint8_t op = in.byte();
    switch (op % 4) {
      case 0:
      case 1: {
        const int usage = in.byte();
        const int keycode = key_code(in, usage);
        const std::uint8_t flags = in.byte();
        const bool repeat = (flags & 0x20) != 0;
        const KeyDown down = mapper.key_down(usage, keycode, flags & 0x1F, repeat);
        check_key_down(down, usage, repeat);
        last = {true, usage, down.action, (flags & (mod_ctrl | mod_left_alt)) != 0};
        break;
      }
      case 2: {
        const std::string_view text = in.text(op / 4 % 16);
        check_text(oracle, mapper.text_input(text), text, last);
        last = {};
        break;
      }
      default: {
        std::string text;
        for (int i = op / 4 % 8; i > 0; --i) {
          const std::uint32_t code = (in.u16() | (std::uint32_t{in.byte()} << 16)) % 0x110000;
          if (code >= 0xD800 && code <= 0xDFFF) continue;  // not a character
          append_utf8(text, code);
        }
        check_text(oracle, mapper.text_input(text), text, last);
        last = {};
        break;
      }
    }
  }
  return 0;
}

}  // namespace orbitweave::fuzz
