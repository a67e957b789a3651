// The program's text console on the graphics surface: writing texts and
// numbers at the text cursor, ending lines, and reading a typed line.
//
//   TextConsole console(surface, keyboard);
//   console.print_text("-> Press a key...");   // line fit, then wrap and scroll
//   console.end_line();
//   double x = console.input_number("-> Angular increment (0=END) ? ");
//   std::string s = console.input_text("-> Link path points ? ");
//
// Every byte is drawn as its glyph; no control code moves the cursor.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {

class TextConsole {
 public:
  TextConsole(Surface& surface, Keyboard& keyboard);

  void print_text(std::string_view text);
  void print_number(double value);
  void end_line();
  double input_number(std::string_view prompt);
  std::string input_text(std::string_view prompt);

 private:
  Surface& surface_;
  Keyboard& keyboard_;
};

}  // namespace orbitweave
