// The Platform on SDL: what the program thread calls (sdl_machine.cpp), and
// what the main thread serves for it: the window, events, presenting, the
// sound card's life (sdl_machine_serve.cpp). run_on_sdl (sdl_platform.h)
// makes one and ties the threads together.
//
//   SdlMachine machine(name, settings, events_error);
//   machine.open_audio();
//   std::thread program([&] { run(machine); machine.program_finished(); });
//   machine.serve();   // main thread, until the program has finished
//   program.join();
//   machine.shut_down();
#pragma once

#include <SDL.h>

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

#include "platform/platform.h"
#include "platform/sdl/input/sdl_input.h"
#include "platform/sdl/sound/unit_timer.h"
#include "platform/sdl/wake_protocol.h"
#include "platform/sdl/window/screen_changes.h"
#include "platform/sdl/window/sdl_window.h"
#include "platform/sdl/window/window_picture.h"
#include "platform/sdl/window/window_settings.h"

namespace orbitweave {

class SoundCardTimer;

class SdlMachine final : public Platform {
 public:
  SdlMachine(const char* program_name, WindowSettings settings, std::string events_error);
  ~SdlMachine() override;

  // --- Platform (program thread) ----------------------------------------------
  void open_screen() override;
  void close_screen() override;
  std::uint8_t* pixels() override { return framebuffer_.data(); }

  bool key_waiting() override { return !keys_.empty() || closing_.load(std::memory_order_relaxed); }
  bool take_key(Key& key) override;
  void discard_keys() override { keys_.clear(); }
  bool break_request() override { return break_request_.load(); }
  void clear_break_request() override { break_request_.store(false); }
  bool key_down_mark() override { return key_down_mark_.load(); }
  void clear_key_down_mark() override { key_down_mark_.store(false); }

  std::uint32_t tick_count() override;
  std::uint64_t steady_ns() override;
  int refresh_hz() override { return refresh_hz_.load(); }
  void wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) override;

  void set_tone(std::uint16_t divisor) override;
  void tone_off() override;
  void start_units(UnitListener& listener) override;
  void stop_units() override;
  void hold_units() override { core_.lock.lock(); }
  void release_units() override { core_.lock.unlock(); }
  void wait_for_unit() override;

  bool closing() override { return closing_.load(); }

  // --- Tests (program thread) -------------------------------------------------
  bool read_picture(WindowPicture& picture);
  void post_quit();
  void post_audio_device_removed();
  void use_time_of_day(std::function<std::int64_t()> microseconds_since_midnight) {
    time_of_day_ = std::move(microseconds_since_midnight);
  }

  // --- Life (main thread, but request_close: any thread) ------------------------
  void open_audio();
  void serve();             // the event loop, until the program has finished
  void program_finished();  // the program thread's last call
  void shut_down();
  void request_close();

 private:
  enum class Request { none, open_screen, close_screen, read_picture };

  void push_wake_event();
  bool post(Request request, std::string& error, WindowPicture* picture);
  void serve_request();
  void handle(const SDL_Event& event);
  void present_frame();
  void save_screenshot();
  static int SDLCALL watch_event(void* self, SDL_Event* event);
  void take_over_from_sound_card();
  std::uint32_t periods_to_next_tick();  // timer lock held
  void units_ran(std::uint64_t units);   // timer lock held

  const std::string name_;
  const WindowSettings settings_;
  const std::string events_error_;  // why SDL's events could not start; empty when they did
  // THREADING: set before the other threads start, then only read.
  Uint32 wake_event_ = 0;

  // THREADING: written by the program thread with plain stores; read by the
  // main thread only in copy_changes() (see there), and handed over whole
  // by the request mutex when the screen opens.
  alignas(64) std::array<std::uint8_t, screen_bytes> framebuffer_{};

  // THREADING: the main thread pushes, the program takes (see KeyQueue).
  KeyQueue keys_;
  // THREADING: set by the main thread (key events), read and cleared by the program.
  std::atomic<bool> break_request_{false};
  std::atomic<bool> key_down_mark_{false};
  // THREADING: set once by any thread (window, signal); read by all.
  std::atomic<bool> closing_{false};

  // The program's waits and the presenter's sleep (its own THREADING notes).
  WakeProtocol protocol_;

  // THREADING: incremented by the timer (audio or silent thread) after its
  // on_unit calls have returned; read by the program in wait_for_unit.
  std::atomic<std::uint64_t> units_done_{0};
  // THREADING: written with the timer lock held (start_units, stop_units,
  // also from on_unit); read by the program without it.
  std::atomic<bool> units_running_{false};

  // The timer lock and the engine (its own THREADING notes).
  TimerCore core_;
  // THREADING: replaced only by the main thread with core_.lock held (the
  // sound card lost); the program uses it only with core_.lock held.
  std::unique_ptr<UnitTimer> timer_;
  SoundCardTimer* sound_card_ = nullptr;  // timer_ when it is the sound card's; main thread only
  // THREADING: the sound card's device, set and cleared by the main thread;
  // read by the event watch on whichever thread SDL reports from.
  std::atomic<SDL_AudioDeviceID> sound_device_{0};
  // THREADING: set by the event watch when the sound card is lost (then
  // request_mutex_ is taken before notifying); taken by the main thread.
  std::atomic<bool> sound_card_lost_{false};

  // THREADING: written by the main thread when the window opens; read by the program.
  std::atomic<int> refresh_hz_{60};

  // The time of day in microseconds since local midnight. Program thread only.
  std::function<std::int64_t()> time_of_day_;

  // THREADING: the request fields are guarded by request_mutex_; the program
  // posts, the main thread serves.
  std::mutex request_mutex_;
  std::condition_variable request_cv_;
  Request request_ = Request::none;
  bool request_done_ = false;
  bool request_ok_ = false;
  std::string request_error_;
  WindowPicture* request_picture_ = nullptr;
  // THREADING: set by the program thread at its end (then request_mutex_ is
  // taken before notifying); read by the main thread.
  std::atomic<bool> program_done_{false};

  // Main thread only.
  SdlWindow window_;
  SdlInput input_{keys_, break_request_, key_down_mark_};
};

}  // namespace orbitweave
