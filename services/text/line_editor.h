// Reads one typed line at the text cursor, echoing it in the current colour.
//
//   LineEditor editor(surface, keyboard);
//   std::string line = editor.read_line();   // returns at Enter; the cursor stays
//                                            // behind the typed text
//
// Keys: Enter ends the line; Backspace and Left arrow erase the last byte;
// Esc erases them all; every other key is appended, a key without a character
// as byte 0. The line holds at most `capacity` bytes; further keys are ignored
// silently. While a key is awaited the cursor cell is shown inverted (every
// colour c as c XOR 15). Each key read acts on a pending Ctrl+Break first
// (ProgramEnd); the echo and the erasing do not.
#pragma once

#include <cstddef>
#include <string>

#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {

class LineEditor {
 public:
  static constexpr std::size_t capacity = 255;

  LineEditor(Surface& surface, Keyboard& keyboard) : surface_(surface), keyboard_(keyboard) {}

  std::string read_line();

 private:
  Key await_key();
  void erase_last(std::string& line);

  Surface& surface_;
  Keyboard& keyboard_;
};

// Inverts the cell: every pixel's colour c becomes c XOR 15. Twice restores it.
void invert_cell(Surface& surface, int row, int column);

}  // namespace orbitweave
