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
// and never reach the program.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/sdl/window_picture.h"

namespace orbitweave {

// How the window looks and where its screenshots go.
struct WindowSettings {
  bool fullscreen = false;          // start in desktop full screen (Alt+Enter still toggles)
  int scale = 0;                    // whole-number window scale; 0: the largest that fits (today's default)
  std::string screenshot_dir;       // empty: see the screenshot rules
  int icon_size = 0;                // icon_rgba holds icon_size x icon_size pixels, 0xAARRGGBB; none when 0
  std::vector<std::uint32_t> icon_rgba;
  bool dutch = false;               // the window's own messages (screenshots, no display) in Dutch
};
// A scale larger than fits the display is brought down to the largest that
// fits, said once on standard error. Screenshots go into screenshot_dir, else
// the user's XDG pictures folder when it exists, else the current folder.

// Runs `program` on a thread of its own with a Platform backed by SDL, while
// the calling (main) thread owns SDL's window and event loop. Returns
// program's return value; an exception leaving `program` is thrown again
// here after SDL has been shut down.
int run_on_sdl(const char* program_name, const WindowSettings& settings, const std::function<int(Platform&)>& program);
// The same with default settings.
int run_on_sdl(const char* program_name, const std::function<int(Platform&)>& program);

// --- For tests of the window --------------------------------------------------
// What the window shows at this moment, read back from its renderer or its
// surface: the whole drawing area, 0xRRGGBB row after row. Call from the program with the
// screen open; false when it is not (or the platform is not SDL's).
bool read_window_picture(Platform& platform, WindowPicture& picture);

// Asks the program to end as the window's close button does.
void post_quit_event(Platform& platform);

// Reports the sound card as removed, as SDL does when it is unplugged.
void post_audio_device_removed(Platform& platform);

// Replaces the time of day (microseconds since local midnight) for the
// program thread's clock and waits. Call from the program.
void use_time_of_day(Platform& platform, std::function<std::int64_t()> microseconds_since_midnight);

}  // namespace orbitweave
