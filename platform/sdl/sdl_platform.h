// The real machine: a window, the keyboard, the sound card and the time of
// day, through SDL.
//
//   int main() {
//     return run_on_sdl("orbitweave", [](Platform& platform) { return run_program(platform, texts); });
//   }
//
// Call run_on_sdl on the process's main thread. The program runs on a thread
// of its own; the main thread owns the window and its event loop, and the
// sound card's callback is the tune timer. SIGINT, SIGTERM and closing the
// window all end the program the normal way: closing() turns true and every
// wait, and take_key, throws ProgramEnd. Alt+Enter (full screen) and
// PrintScreen (a PNG of the screen in the current directory) belong to the
// window and never reach the program.
#pragma once

#include <functional>

#include "platform/platform.h"
#include "platform/sdl/window_picture.h"

namespace orbitweave {

// Runs `program` on a thread of its own with a Platform backed by SDL, while
// the calling (main) thread owns SDL's window and event loop. Returns
// program's return value; an exception leaving `program` is thrown again
// here after SDL has been shut down.
int run_on_sdl(const char* program_name, const std::function<int(Platform&)>& program);

// --- For tests of the window --------------------------------------------------
// What the window shows at this moment, read back from its renderer or its
// surface: the whole drawing area, 0xRRGGBB row after row. Call from the program with the
// screen open; false when it is not (or the platform is not SDL's).
bool read_window_picture(Platform& platform, WindowPicture& picture);

// Asks the program to end as the window's close button does.
void post_quit_event(Platform& platform);

}  // namespace orbitweave
