// A message in a small window of its own, for a user who started the program
// without a terminal (from the desktop's menu) and so never sees standard
// error. Needs no window of the program's: call it after run_on_sdl.
//
//   show_error_box("orbitweave", "Error 5 at pgm-ctr: 19\n\nThe increment is too large for the arms' phases.");
#pragma once

#include <string>

namespace orbitweave {

// Waits until the user closes the box; false when none could be shown (no display).
bool show_error_box(const std::string& title, const std::string& text);

}  // namespace orbitweave
