// The machine's main-thread side: the requests it serves for the program,
// the event loop, the sound card's start, loss and end, and screenshots.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <optional>

#include "platform/files/screen_png.h"
#include "platform/quiet_stderr.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sound/silent_timer.h"
#include "platform/sdl/sound/sound_card_timer.h"
#include "platform/files/screenshot_file.h"
#include "platform/files/screenshot_folder.h"
#include "platform/sdl/window/window_messages.h"

namespace orbitweave {
namespace {

// A saved screenshot is named so that it can be found from anywhere: in the
// current folder, or in a relative --screenshot-dir, by its full path.
std::string full_path(const std::string& path) {
  std::error_code error;
  const std::filesystem::path full = std::filesystem::absolute(path, error);
  return error ? path : full.lexically_normal().string();
}

}  // namespace

// --- Requests: the program asks, the main thread does ----------------------------------

void SdlMachine::push_wake_event() {
  if (wake_event_ == static_cast<Uint32>(-1) || wake_event_ == 0) return;
  SDL_Event event{};
  event.type = wake_event_;
  SDL_PushEvent(&event);
}

bool SdlMachine::post(Request request, std::string& error, WindowPicture* picture) {
  return requests_.post(request, picture, error, [this] { push_wake_event(); });
}

void SdlMachine::serve_request() {
  RequestHandoff::Pending pending;
  if (!requests_.pending(pending)) return;
  bool ok = true;
  std::string error;
  switch (pending.request) {
    case Request::open_screen:
      if (!events_error_.empty()) {
        ok = false;
        error = events_error_;
      } else {
        ok = window_.is_open() || window_.open(name_, settings_, error);
        if (ok) refresh_hz_.store(window_.refresh_hz());
      }
      break;
    case Request::close_screen:
      window_.close();
      protocol_.awake();
      break;
    case Request::read_picture:
      ok = window_.is_open();
      if (ok) window_.present_now(framebuffer_.data(), pending.picture);
      break;
    case Request::none: break;
  }
  requests_.done(ok, error);
}

// --- Life ---------------------------------------------------------------------------------

void SdlMachine::open_audio() {
  // Sound libraries complain on the terminal when they find no sound card
  // (ALSA in eight lines); only someone who chose a driver hears about it,
  // in the one line below.
  const bool driver_chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
  QuietStderr quiet(true);
  std::string error = "no audio";
  std::unique_ptr<SoundCardTimer> sound_card;
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    sound_card = SoundCardTimer::open(core_, error);
  } else {
    error = SDL_GetError();
  }
  quiet.restore();
  if (sound_card != nullptr) {
    sound_card_ = sound_card.get();
    sound_device_.store(sound_card->device());
    {
      RecursiveLock lock(core_.lock);
      timer_ = std::move(sound_card);
    }
    SDL_AddEventWatch(&SdlMachine::watch_event, this);
    return;
  }
  // Tunes keep their timing in silence.
  if (driver_chosen) std::fprintf(stderr, "%s: no sound: %s\n", name_.c_str(), error.c_str());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  auto silent = std::make_unique<SilentTimer>(core_);
  RecursiveLock lock(core_.lock);
  timer_ = std::move(silent);
}

void SdlMachine::program_finished() {
  {
    // Nothing may call a listener that the program has destroyed.
    RecursiveLock lock(core_.lock);
    core_.engine->stop_units();
    core_.engine->tone_off();
    units_running_.store(false);
  }
  program_done_.store(true);
  requests_.notify();
  push_wake_event();
}

// SDL reports a lost device from its audio thread (or a hot-plug thread),
// through the event queue; the watch sees it there even while no window
// takes events, and leaves the work to the main thread.
int SDLCALL SdlMachine::watch_event(void* self, SDL_Event* event) {
  auto& machine = *static_cast<SdlMachine*>(self);
  if (event->type == SDL_AUDIODEVICEREMOVED && event->adevice.iscapture == 0 &&
      event->adevice.which == machine.sound_device_.load() && event->adevice.which != 0) {
    machine.sound_card_lost_.store(true);
    machine.requests_.notify();
  }
  return 0;
}

// The silent timer goes on from the sample where the sound card was, so
// the units keep their count and their pace.
void SdlMachine::take_over_from_sound_card() {
  if (sound_card_ == nullptr) return;
  std::unique_ptr<UnitTimer> lost;
  {
    RecursiveLock lock(core_.lock);
    sound_card_->detach();
    const double ahead = timer_->samples_ahead();
    lost = std::move(timer_);
    timer_ = std::make_unique<SilentTimer>(core_, ahead);
  }
  sound_card_ = nullptr;
  sound_device_.store(0);
  lost.reset();  // closes the device, with the timer lock free for its last callback
  std::fprintf(stderr, "%s: %s\n", name_.c_str(), WindowMessages{settings_.dutch}.sound_lost().c_str());
}

void SdlMachine::shut_down() {
  SDL_DelEventWatch(&SdlMachine::watch_event, this);
  window_.close();
  std::unique_ptr<UnitTimer> last;
  {
    RecursiveLock lock(core_.lock);
    last = std::move(timer_);
  }
  last.reset();  // closes the sound card, or ends the silent thread, with the timer lock free
  sound_card_ = nullptr;
}

void SdlMachine::request_close() {
  closing_.store(true);
  protocol_.notify();
  requests_.notify();
  push_wake_event();
}

void SdlMachine::serve() {
  for (;;) {
    if (!window_.is_open()) {
      // SDL's event wait polls every millisecond without a window: sleep on
      // the requests instead.
      requests_.wait([this] { return program_done_.load() || sound_card_lost_.load(); });
      if (sound_card_lost_.exchange(false)) take_over_from_sound_card();
      serve_request();
      if (!window_.is_open() && program_done_.load()) return;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, window_.sleep_ms(protocol_.sleep_ms(window_.repaint_wanted(), window_.next_frame()))) != 0) {
      handle(event);
      while (window_.is_open() && SDL_PollEvent(&event) != 0) handle(event);
    }
    protocol_.awake();
    if (sound_card_lost_.exchange(false)) take_over_from_sound_card();
    if (window_.is_open()) show_run_in_title();
    if (window_.is_open()) window_.restore_title_if_due();
    save_screenshots();
    serve_request();
    if (program_done_.load()) return;
    if (window_.is_open() && window_.frame_due()) present_frame();
  }
}

// The look before the copy: a wait of the program that has begun by then
// has drawn all it draws into this frame.
void SdlMachine::present_frame() {
  const WakeProtocol::Look look = protocol_.look();
  window_.present_frame(framebuffer_.data());
  protocol_.checked(look);
}

void SdlMachine::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: request_close(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        request_close();
      } else {
        window_.window_event(event.window);
      }
      break;
    case SDL_KEYDOWN:
      switch (input_.key_down(event.key)) {
        case KeyAction::toggle_full_screen: window_.toggle_full_screen(); break;
        case KeyAction::print_screen: screenshots_.ask(); break;
        default: break;
      }
      protocol_.notify();
      break;
    case SDL_TEXTINPUT:
      if (input_.text(event.text.text)) protocol_.notify();
      break;
    // The mouse is the window's, as the keys are the program's: the wheel
    // sets the pace, the right button saves the screen as PrintScreen does.
    case SDL_MOUSEWHEEL:
      run_title_.wheel(event.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.wheel.y : event.wheel.y);
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (event.button.button == SDL_BUTTON_RIGHT) {
        screenshots_.ask();
        protocol_.notify();
      }
      break;
    default: break;
  }
}

void SdlMachine::show_run_in_title() {
  std::optional<RunTitle> run;
  if (!run_title_.title_due(run)) return;
  window_.set_title(run ? WindowMessages{settings_.dutch}.run_title(name_, *run) : std::string());
}

// The picture the program took at its next key poll after PrintScreen (it
// then woke the event loop). A folder that cannot take it is said on
// standard error and in the title; the program goes on.
void SdlMachine::save_screenshots() {
  ScreenPicture picture;
  std::string recipe;
  int presses = 0;
  if (!screenshots_.taken(picture, presses, recipe)) return;
  for (int i = 0; i < presses; ++i) save_screenshot(picture, recipe);
}

void SdlMachine::save_screenshot(const ScreenPicture& picture, const std::string& recipe) {
  const WindowMessages messages{settings_.dutch};
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  const std::string folder = screenshot_folder(settings_.screenshot_dir, system_environment);
  std::string path;
  std::string error;
  // A folder the user chose is made on first use; the pictures folder is
  // only taken when it exists.
  bool saved = make_folder(folder, error) &&
               create_screenshot_file(in_folder(folder, screenshot_stem(name_, local)), path, error);
  if (saved && !write_screen_png(path, picture.data(), error, recipe)) {
    ::unlink(path.c_str());  // the empty file that held the name
    saved = false;
  }
  if (!saved) {
    const std::string message = messages.screenshot_failed(error);
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
    if (window_.is_open()) window_.show_in_title(message);
    return;
  }
  path = full_path(path);
  std::fprintf(stderr, "%s\n", path.c_str());
  if (window_.is_open()) window_.show_in_title(messages.screenshot_saved(path));
}

}  // namespace orbitweave
