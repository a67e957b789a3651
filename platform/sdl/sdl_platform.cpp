// The run: the signal watch, SDL's start and end, the program's thread and
// the main thread's event loop, tied together.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <exception>
#include <thread>

#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/signal_watch.h"

namespace orbitweave {

int run_on_sdl(const char* program_name, const WindowSettings& settings, const std::function<int(Platform&)>& program) {
  SignalWatch signals;  // first: every thread made from here on inherits the mask
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string events_error;
  if (SDL_Init(SDL_INIT_EVENTS) != 0) events_error = SDL_GetError();
  int status = 0;
  std::exception_ptr failure;
  {
    SdlMachine machine(program_name, settings, events_error);
    machine.open_audio();
    signals.start([&machine] { machine.request_close(); });
    std::thread worker([&] {
      try {
        status = program(machine);
      } catch (...) {
        failure = std::current_exception();
      }
      machine.program_finished();
    });
    machine.serve();
    worker.join();
    signals.stop();
    machine.shut_down();
  }
  SDL_Quit();
  if (failure) std::rethrow_exception(failure);
  return status;
}

int run_on_sdl(const char* program_name, const std::function<int(Platform&)>& program) {
  return run_on_sdl(program_name, WindowSettings{}, program);
}

bool read_window_picture(Platform& platform, WindowPicture& picture) {
  auto* machine = dynamic_cast<SdlMachine*>(&platform);
  return machine != nullptr && machine->read_picture(picture);
}

void post_quit_event(Platform& platform) {
  if (auto* machine = dynamic_cast<SdlMachine*>(&platform)) machine->post_quit();
}

}  // namespace orbitweave
