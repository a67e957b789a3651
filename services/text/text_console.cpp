#include "services/text/text_console.h"

#include <cstddef>

#include "services/number/number_text.h"
#include "services/text/line_conversion.h"
#include "services/text/line_editor.h"
#include "services/text/text_flow.h"

namespace orbitweave {

namespace {

// A text that would run past the right edge starts on a fresh row, unless it
// is longer than a whole row anyway. With a scroll owed the column counts as
// 0, so the owed scroll is all the room the text gets.
void fit_line(Surface& surface, std::size_t length) {
  const SurfaceState& state = surface.state();
  const long column = state.cursor.pending_wrap ? 0 : state.cursor.column;
  const long n = static_cast<long>(length);
  const long width = state.text_window.right - state.text_window.left + 1;
  if (column + n - 1 > state.text_window.right && n <= width) start_next_row(surface);
}

}  // namespace

TextConsole::TextConsole(Surface& surface, Keyboard& keyboard) : surface_(surface), keyboard_(keyboard) {}

void TextConsole::print_text(std::string_view text) {
  keyboard_.act_on_break();
  fit_line(surface_, text.size());
  write_characters(surface_, text);
}

void TextConsole::print_number(double value) {
  keyboard_.act_on_break();
  const std::string text = format_number(value);  // FatalError 6 before anything is written
  fit_line(surface_, text.size());
  write_characters(surface_, text);
}

void TextConsole::end_line() { start_next_row(surface_); }

double TextConsole::input_number(std::string_view prompt) {
  write_characters(surface_, prompt);
  const std::string line = LineEditor(surface_, keyboard_).read_line();
  start_next_row(surface_);
  return line_number(line);
}

std::string TextConsole::input_text(std::string_view prompt) {
  write_characters(surface_, prompt);
  const std::string line = LineEditor(surface_, keyboard_).read_line();
  start_next_row(surface_);
  return line_text(line);
}

}  // namespace orbitweave
