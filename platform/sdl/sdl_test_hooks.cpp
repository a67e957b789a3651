/*
 * Each function reaches the SDL machine by a dynamic_cast from the Platform it is given and passes
 * the call on, checking first for the null pointer of a failed cast.
 */
#include "platform/sdl/sdl_test_hooks.h"

#include <utility>

#include "platform/sdl/sdl_machine.h"

namespace orbitweave {

bool read_window_picture(Platform& platform, WindowPicture& picture) {
  auto* machine = dynamic_cast<SdlMachine*>(&platform);
  return machine != nullptr && machine->read_picture(picture);
}

void post_quit_event(Platform& platform) {
  if (auto* machine = dynamic_cast<SdlMachine*>(&platform)) machine->post_quit();
}

void post_audio_device_removed(Platform& platform) {
  if (auto* machine = dynamic_cast<SdlMachine*>(&platform)) machine->post_audio_device_removed();
}

// Taken by value and moved on, so the closure is not copied again here.
void use_time_of_day(Platform& platform, std::function<std::int64_t()> microseconds_since_midnight) {
  if (auto* machine = dynamic_cast<SdlMachine*>(&platform)) machine->use_time_of_day(std::move(microseconds_since_midnight));
}

}  // namespace orbitweave
