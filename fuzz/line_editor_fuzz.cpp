// The line editor on arbitrary key pairs, on a simulated machine whose screen
// is guarded against writes beside it.
//
// Input: a set-up (text window, start cell, colour, a prompt, the screen's
// fill), then (character, scan) pairs, typed one after the other; an Enter
// closes every line and one more ends the input. Each line must be what a
// plain model of the editing keys gives; the cursor stays in the text window;
// the pixels outside the window never change; and where the line had room
// without scrolling, the screen shows exactly the line and the erased cells.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "fuzz_target.h"
#include "guarded_screen.h"
#include "platform/pc_keys.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/font.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#include "services/text/line_editor.h"
#include "services/text/text_flow.h"

namespace orbitweave::fuzz {

namespace {

constexpr std::size_t capacity = 255;
constexpr int text_rows = screen_height / font_glyph_height;
constexpr int text_columns = screen_width / font_glyph_width;
// Comparing whole screens is the slow part; a few lines per input suffice.
constexpr int compared_lines = 8;

// The keyboard reads the gray cursor block's character 224 as 0.
bool cursor_block(std::uint8_t scan) {
  switch (scan) {
    case 71: case 72: case 73: case 75: case 77: case 79: case 80: case 81: case 82: case 83:
    case 115: case 116: case 117: case 118: case 119: case 132: case 141: case 145: case 146: case 147:
      return true;
    default:
      return false;
  }
}

// What the editing keys make of a line, without a screen.
struct LineModel {
  std::string line;
  std::size_t longest = 0;  // cells the line ever reached on screen

  // False at Enter.
  bool key(Key key) {
    if (key.character == 224 && cursor_block(key.scan)) key.character = 0;
    if (key.character == pc_keys::enter.character) return false;
    if (key.character == pc_keys::backspace.character || (key.character == 0 && key.scan == pc_keys::left.scan)) {
      if (!line.empty()) line.pop_back();
    } else if (key.character == pc_keys::escape.character) {
      line.clear();
    } else if (line.size() < capacity) {
      line.push_back(static_cast<char>(key.character));
      longest = std::max(longest, line.size());
    }
    return true;
  }
};

bool same_cursor(const TextCursor& a, const TextCursor& b) {
  return a.row == b.row && a.column == b.column && a.pending_wrap == b.pending_wrap;
}

bool inside_window(const TextCursor& cursor, const TextWindow& window) {
  if (cursor.pending_wrap) return cursor.row == window.bottom && cursor.column == 0;
  return cursor.row >= window.top && cursor.row <= window.bottom && cursor.column >= window.left &&
         cursor.column <= window.right;
}

// Colours all over the screen, so that a stray write shows; a fill is a
// screen's worth from some offset. Made once: per pixel, the fuzzer's
// comparison hooks would make it the slowest part of a run.
const std::vector<std::uint8_t>& fill_pattern() {
  static const std::vector<std::uint8_t> pattern = [] {
    std::vector<std::uint8_t> colours(2 * GuardedScreen::pixel_count);
    for (std::size_t i = 0; i < colours.size(); ++i) colours[i] = static_cast<std::uint8_t>((i * 7 + i / 640) % 16);
    return colours;
  }();
  return pattern;
}

TextWindow window_from(ByteReader& in) {
  TextWindow window;
  if (in.byte() % 4 != 0) return window;  // mostly the program's own: the whole screen
  window.top = 1 + in.byte() % text_rows;
  window.bottom = window.top + in.byte() % (text_rows - window.top + 1);
  window.left = 1 + in.byte() % text_columns;
  window.right = window.left + in.byte() % (text_columns - window.left + 1);
  return window;
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const TextWindow window = window_from(in);
  const int row = window.top + in.byte() % (window.bottom - window.top + 1);
  const int column = window.left + in.byte() % (window.right - window.left + 1);
  const int colour = in.byte() % 16;
  const std::string prompt(in.byte() % 100, static_cast<char>(in.byte()));
  const std::uint8_t fill = in.byte();

  std::vector<Key> keys;
  while (in.left() >= 2) keys.push_back({in.byte(), in.byte()});
  keys.push_back(pc_keys::enter);

  static std::uint8_t* const block = GuardedScreen::new_block();
  SimPlatform sim;
  GuardedScreen machine(sim, block);
  Surface surface(machine);
  Keyboard keyboard(machine);
  LineEditor editor(surface, keyboard);
  surface.set_screen_mode();
  std::uint8_t* const screen = machine.pixels();
  std::memcpy(screen, fill_pattern().data() + fill * 263, GuardedScreen::pixel_count);
  static std::vector<std::uint8_t> before(GuardedScreen::pixel_count);
  std::memcpy(before.data(), screen, GuardedScreen::pixel_count);

  surface.state().text_window = window;
  surface.locate(row, column);
  surface.set_colour(colour);
  write_characters(surface, prompt);
  for (std::size_t i = 0; i < keys.size(); ++i) sim.press_key_at(1000 * (i + 1), keys[i]);

  // The reference draws the expected line on a copy of the screen.
  SimPlatform reference_sim;
  Surface reference(reference_sim);
  reference.set_screen_mode();

  std::size_t next_key = 0;
  for (int line_number = 0; next_key < keys.size(); ++line_number) {
    LineModel model;
    while (next_key < keys.size() && model.key(keys[next_key])) ++next_key;
    ++next_key;  // the Enter

    const SurfaceState start = surface.state();
    const bool compare = line_number < compared_lines;
    if (compare) std::memcpy(reference.pixels(), screen, GuardedScreen::pixel_count);

    const std::string line = editor.read_line();
    check(line.size() <= capacity, "the line stays within 255 bytes");
    check(line == model.line, "Enter returns what was typed");
    check(inside_window(surface.state().cursor, window), "the cursor stays in the text window");

    // Without a scroll the cells are plain to predict: the line, then blanks
    // where longer text was erased; the cursor right behind the line.
    const int width = window.right - window.left + 1;
    const int cells = (window.bottom - window.top + 1) * width;
    const int first = (start.cursor.row - window.top) * width + (start.cursor.column - window.left);
    const bool scrolled = model.longest > 0 && (start.cursor.pending_wrap ||
                                                first + static_cast<int>(model.longest) > cells);
    if (!compare || scrolled) continue;
    reference.state() = start;
    write_characters(reference, model.line);
    const TextCursor expected_cursor = reference.state().cursor;
    write_characters(reference, std::string(model.longest - model.line.size(), ' '));
    check(same_cursor(surface.state().cursor, expected_cursor), "the cursor stands right behind the line");
    check(std::memcmp(reference.pixels(), screen, GuardedScreen::pixel_count) == 0,
          "the screen shows the line and blank erased cells, the cursor mark removed");
  }

  // Row by row: the window's part of a pixel row may change, the rest not.
  const std::size_t left = static_cast<std::size_t>(window.left - 1) * font_glyph_width;
  const std::size_t right = static_cast<std::size_t>(window.right) * font_glyph_width;
  for (int y = 0; y < screen_height; ++y) {
    const int text_row = y / font_glyph_height + 1;
    const std::uint8_t* now = screen + static_cast<std::size_t>(y) * screen_width;
    const std::uint8_t* was = before.data() + static_cast<std::size_t>(y) * screen_width;
    const bool window_row = text_row >= window.top && text_row <= window.bottom;
    const bool unchanged = window_row ? std::memcmp(now, was, left) == 0 &&
                                            std::memcmp(now + right, was + right, screen_width - right) == 0
                                      : std::memcmp(now, was, screen_width) == 0;
    check(unchanged, "no pixel outside the text window changes");
  }
  return 0;
}

}  // namespace orbitweave::fuzz
