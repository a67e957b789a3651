// The window programs from main() on: the command line first, and only when
// it asks for a run, the window.
//
//   int main(int argc, char** argv) {
//     return orbitweave::window_main(argc, argv, orbitweave::english_messages(),
//                                    orbitweave::english_window_option_texts());
//   }
#pragma once

#include "app/window_option_texts.h"
#include "app/window_options.h"
#include "flow/message_set.h"

namespace orbitweave {

// The exit status when there is no display to open the window on: the
// program does not start.
inline constexpr int exit_no_display = 3;

// The exit status: that of --help, --version or a bad command line, or of the run.
int window_main(int argc, const char* const* argv, const MessageSet& messages, const WindowOptionTexts& texts);

// The program in its window, with the settings of its command line; the
// window's own messages in Dutch when `dutch_window`.
int run_window_program(const MessageSet& messages, const WindowCommandLine& command_line, bool dutch_window);

}  // namespace orbitweave
