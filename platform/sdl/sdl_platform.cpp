// The run: the signal watch, SDL's start and end, the program's thread and
// the main thread's event loop, tied together.
#include "platform/sdl/sdl_platform.h"

#include <SDL.h>

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>

#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/signal_watch.h"
#include "platform/sdl/window/sdl_window.h"
#include "platform/sdl/window/window_messages.h"

namespace orbitweave {

namespace {

// Xlib ends the process with exit(1) when the X connection breaks, from
// inside SDL (on the main thread, or the program's while it wakes the
// window), with no way back for us. Static destructors would then run under
// the other threads, so the end is made here: a line saying what happened,
// then _exit with the same status. Nothing here has a destructor, as two
// threads may be in exit at once.
// THREADING: written by the main thread before the run starts (the flag
// last), read by whichever thread calls exit.
char exit_line[256];
std::size_t exit_line_length = 0;
std::atomic<bool> run_in_progress{false};

void exit_during_run() {
  if (!run_in_progress.load()) return;
  std::fflush(stdout);
  const ssize_t written = ::write(STDERR_FILENO, exit_line, exit_line_length);
  static_cast<void>(written);  // nothing more can be done about it
  ::_exit(1);
}

class ExitGuard {
 public:
  ExitGuard(const char* program_name, const WindowSettings& settings) {
    static std::once_flag registered;
    std::call_once(registered, [] { std::atexit(exit_during_run); });
    const std::string line = std::string(program_name) + ": " + WindowMessages{settings.dutch}.display_lost() + "\n";
    exit_line_length = line.copy(exit_line, sizeof exit_line);
    run_in_progress.store(true);
  }
  ~ExitGuard() { run_in_progress.store(false); }
  ExitGuard(const ExitGuard&) = delete;
  ExitGuard& operator=(const ExitGuard&) = delete;
};

}  // namespace

int run_on_sdl(const char* program_name, const WindowSettings& settings, const std::function<int(Platform&)>& program) {
  SignalWatch signals;  // first: every thread made from here on inherits the mask
  const ExitGuard exit_guard(program_name, settings);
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
  // Ended by a signal: as a shell reports it (130 for SIGINT). The window's
  // close button is the normal end, with the program's own status.
  if (signals.received() != 0 && !failure) status = 128 + signals.received();
  SDL_Quit();
  if (failure) std::rethrow_exception(failure);
  return status;
}

int run_on_sdl(const char* program_name, const std::function<int(Platform&)>& program) {
  return run_on_sdl(program_name, WindowSettings{}, program);
}

bool find_display(const WindowSettings& settings, std::string& why) {
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  const bool found = SdlWindow::display_found(settings, why);
  SDL_Quit();
  return found;
}

}  // namespace orbitweave
