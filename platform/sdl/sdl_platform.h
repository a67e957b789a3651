// The real machine: a window, the keyboard, the sound card and the time of
// day, through SDL.
//
//   int main() {
//     return run_on_sdl("orbitweave", [](Platform& platform) { return run_program(platform, texts); });
//   }
//
// Call run_on_sdl on the process's main thread. The program runs on a thread
// of its own; the main thread owns the window and its event loop, and the
// sound card's callback is the tune timer (a silent timer when there is no
// sound card, or once it is lost). The stop signals (SIGINT, SIGTERM, SIGHUP
// and the others of platform/files/stop_signals.h) and closing the window all
// end the program the normal way: closing() turns true and every wait, and
// take_key, throws ProgramEnd; after a signal N the run returns 128 + N.
// SIGPIPE is ignored from the run on. Alt+Enter (full screen) and
// PrintScreen (a PNG of the screen, see WindowSettings) belong to the window
// and never reach the program. Tests reach further in through
// sdl_test_hooks.h.
#pragma once

#include <functional>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/window/window_settings.h"

namespace orbitweave {

// Runs `program` on a thread of its own with a Platform backed by SDL, while
// the calling (main) thread owns SDL's window and event loop. Returns
// program's return value; an exception leaving `program` is thrown again
// here after SDL has been shut down.
int run_on_sdl(const char* program_name, const WindowSettings& settings, const std::function<int(Platform&)>& program);
// The same with default settings.
int run_on_sdl(const char* program_name, const std::function<int(Platform&)>& program);

// Whether there is a display to open the window on (SDL's video starts on
// one that someone can see); when not, why, in the window's language. The
// display libraries' complaints stay off standard error. Call it on the main
// thread before run_on_sdl.
bool find_display(const WindowSettings& settings, std::string& why);

}  // namespace orbitweave
