// The machine's main-thread side: the requests it serves for the program,
// the event loop, the sound card's start, loss and end, and screenshots.
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "platform/files/screen_png.h"
#include "platform/sdl/quiet_stderr.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/screenshot_folder.h"
#include "platform/sdl/sdl_machine.h"
#include "platform/sdl/silent_timer.h"
#include "platform/sdl/sound_card_timer.h"
#include "platform/sdl/window_messages.h"

namespace orbitweave {

// --- Requests: the program asks, the main thread does ----------------------------------

void SdlMachine::push_wake_event() {
  if (wake_event_ == static_cast<Uint32>(-1) || wake_event_ == 0) return;
  SDL_Event event{};
  event.type = wake_event_;
  SDL_PushEvent(&event);
}

bool SdlMachine::post(Request request, std::string& error, WindowPicture* picture) {
  std::unique_lock lock(request_mutex_);
  request_ = request;
  request_done_ = false;
  request_picture_ = picture;
  lock.unlock();
  request_cv_.notify_all();
  push_wake_event();
  lock.lock();
  request_cv_.wait(lock, [&] { return request_done_; });
  request_ = Request::none;
  request_picture_ = nullptr;
  error = request_error_;
  return request_ok_;
}

void SdlMachine::serve_request() {
  Request request;
  WindowPicture* picture;
  {
    std::lock_guard lock(request_mutex_);
    if (request_ == Request::none || request_done_) return;
    request = request_;
    picture = request_picture_;
  }
  bool ok = true;
  std::string error;
  switch (request) {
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
      if (ok) window_.present_now(framebuffer_.data(), picture);
      break;
    case Request::none: break;
  }
  {
    std::lock_guard lock(request_mutex_);
    request_ok_ = ok;
    request_error_ = error;
    request_done_ = true;
  }
  request_cv_.notify_all();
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
    timer_ = std::move(sound_card);
    SDL_AddEventWatch(&SdlMachine::watch_event, this);
    return;
  }
  // Tunes keep their timing in silence.
  if (driver_chosen) std::fprintf(stderr, "%s: no sound: %s\n", name_.c_str(), error.c_str());
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
  timer_ = std::make_unique<SilentTimer>(core_);
}

void SdlMachine::program_finished() {
  {
    // Nothing may call a listener that the program has destroyed.
    UnitHold hold(*this);
    core_.engine->stop_units();
    core_.engine->tone_off();
    units_running_.store(false);
  }
  program_done_.store(true);
  { std::lock_guard lock(request_mutex_); }
  request_cv_.notify_all();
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
    { std::lock_guard lock(machine.request_mutex_); }
    machine.request_cv_.notify_all();
  }
  return 0;
}

// The silent timer goes on from the sample where the sound card was, so
// the units keep their count and their pace.
void SdlMachine::take_over_from_sound_card() {
  if (sound_card_ == nullptr) return;
  std::unique_ptr<UnitTimer> lost;
  {
    std::lock_guard lock(core_.lock);
    sound_card_->detach();
    const double ahead = sound_card_->samples_ahead();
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
  timer_.reset();  // closes the sound card, or ends the silent thread
  sound_card_ = nullptr;
}

void SdlMachine::request_close() {
  closing_.store(true);
  protocol_.notify();
  { std::lock_guard lock(request_mutex_); }
  request_cv_.notify_all();
  push_wake_event();
}

void SdlMachine::serve() {
  for (;;) {
    if (!window_.is_open()) {
      // SDL's event wait polls every millisecond without a window: sleep on
      // the requests instead.
      std::unique_lock lock(request_mutex_);
      request_cv_.wait(lock, [&] {
        return (request_ != Request::none && !request_done_) || program_done_.load() || sound_card_lost_.load();
      });
      lock.unlock();
      if (sound_card_lost_.exchange(false)) take_over_from_sound_card();
      serve_request();
      if (!window_.is_open() && program_done_.load()) return;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, window_.sleep_ms(protocol_)) != 0) {
      handle(event);
      while (window_.is_open() && SDL_PollEvent(&event) != 0) handle(event);
    }
    protocol_.awake();
    if (sound_card_lost_.exchange(false)) take_over_from_sound_card();
    if (window_.is_open()) window_.restore_title_if_due();
    serve_request();
    if (program_done_.load()) return;
    if (window_.is_open()) window_.present_if_due(framebuffer_.data(), protocol_);
  }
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
        case KeyAction::print_screen: save_screenshot(); break;
        default: break;
      }
      protocol_.notify();
      break;
    case SDL_TEXTINPUT:
      if (input_.text(event.text.text)) protocol_.notify();
      break;
    default: break;
  }
}

// The picture is what the window shows this moment. A folder that cannot
// take it is said on standard error and in the title; the program goes on.
void SdlMachine::save_screenshot() {
  window_.present_now(framebuffer_.data(), nullptr);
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
  if (saved && !write_screen_png(path, window_.shown(), error)) {
    ::unlink(path.c_str());  // the empty file that held the name
    saved = false;
  }
  if (!saved) {
    const std::string message = messages.screenshot_failed(error);
    std::fprintf(stderr, "%s: %s\n", name_.c_str(), message.c_str());
    window_.show_in_title(message);
    return;
  }
  std::fprintf(stderr, "%s\n", path.c_str());
  window_.show_in_title(messages.screenshot_saved(path));
}

}  // namespace orbitweave
