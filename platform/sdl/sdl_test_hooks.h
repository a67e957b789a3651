// For tests of the real machine only: ways in that the program itself never
// needs. Each does nothing (or returns false) when `platform` is not SDL's.
//
//   run_on_sdl("orbitweave", [&](Platform& platform) {
//     platform.open_screen();
//     WindowPicture picture;
//     if (read_window_picture(platform, picture)) look_at(picture.pixels[y * picture.width + x]);
//     post_quit_event(platform);
//     return 0;
//   });
#pragma once

#include <cstdint>
#include <functional>

#include "platform/platform.h"
#include "platform/sdl/window/window_picture.h"

namespace orbitweave {

// What the window shows at this moment, read back from its renderer or its
// surface: the whole drawing area, 0xRRGGBB row after row. Call from the
// program with the screen open; false when it is not.
bool read_window_picture(Platform& platform, WindowPicture& picture);

// Asks the program to end as the window's close button does.
void post_quit_event(Platform& platform);

// Reports the sound card as removed, as SDL does when it is unplugged.
void post_audio_device_removed(Platform& platform);

// Replaces the time of day (microseconds since local midnight) for the
// program thread's clock and waits. Call from the program.
void use_time_of_day(Platform& platform, std::function<std::int64_t()> microseconds_since_midnight);

}  // namespace orbitweave
