#include "services/text/line_editor.h"

#include <cstddef>

#include "platform/pc_keys.h"
#include "platform/screen_pixel.h"
#include "services/graphics/font.h"
#include "services/text/text_flow.h"

namespace orbitweave {

void invert_cell(Surface& surface, int row, int column) {
  std::uint8_t* pixel = surface.pixels() + static_cast<std::ptrdiff_t>(row - 1) * font_glyph_height * screen_width +
                        (column - 1) * font_glyph_width;
  for (int y = 0; y < font_glyph_height; ++y, pixel += screen_width) {
    for (int x = 0; x < font_glyph_width; ++x) store_pixel(pixel + x, pixel[x] ^ 15);
  }
}

Key LineEditor::await_key() {
  const SurfaceState& state = surface_.state();
  // With a scroll owed, the next byte lands at the start of the bottom row,
  // which still shows the row that the scroll will lift.
  const int row = state.cursor.pending_wrap ? state.text_window.bottom : state.cursor.row;
  const int column = state.cursor.pending_wrap ? state.text_window.left : state.cursor.column;
  invert_cell(surface_, row, column);
  // A Ctrl+Break ends the program from here and leaves the mark on screen;
  // the screen goes back to the text mode right after.
  const Key key = keyboard_.read_key();
  invert_cell(surface_, row, column);
  return key;
}

void LineEditor::erase_last(std::string& line) {
  line.pop_back();
  step_back(surface_);
  write_characters(surface_, " ");
  step_back(surface_);
}

std::string LineEditor::read_line() {
  std::string line;
  line.reserve(capacity);
  for (;;) {
    const Key key = await_key();
    if (key.character == pc_keys::enter.character) return line;
    const bool left_arrow = key.character == 0 && key.scan == pc_keys::left.scan;
    if (key.character == pc_keys::backspace.character || left_arrow) {
      if (!line.empty()) erase_last(line);
    } else if (key.character == pc_keys::escape.character) {
      while (!line.empty()) erase_last(line);
    } else if (line.size() < capacity) {
      const char byte = static_cast<char>(key.character);
      line.push_back(byte);
      write_characters(surface_, std::string_view(&byte, 1));
    }
  }
}

}  // namespace orbitweave
