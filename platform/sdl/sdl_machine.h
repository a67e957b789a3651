// The Platform on SDL: what the program thread calls (sdl_machine.cpp), and
// what the main thread serves for it: the window, events, presenting, the
// sound card's life (sdl_machine_serve.cpp). run_on_sdl (sdl_platform.h)
// makes one and ties the threads together. As the program's RunWatch it
// shows each drawing run in the window's title and takes the pace from the
// mouse wheel.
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
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/key_state.h"
#include "platform/platform.h"
#include "platform/run_watch.h"
#include "platform/sdl/input/sdl_input.h"
#include "platform/sdl/request_handoff.h"
#include "platform/sdl/run_in_title.h"
#include "platform/sdl/screenshot_handoff.h"
#include "platform/sound/unit_timer.h"
#include "platform/sdl/wake_protocol.h"
#include "platform/sdl/window/screen_changes.h"
#include "platform/sdl/window/sdl_window.h"
#include "platform/sdl/window/window_picture.h"
#include "platform/sdl/window/window_settings.h"
#include "base/thread_safety.h"

namespace orbitweave {

class SoundCardTimer;

class SdlMachine final : public Platform, public RunWatch {
 public:
  SdlMachine(const char* program_name, WindowSettings settings, std::string events_error);
  ~SdlMachine() override;

  // --- Platform (program thread) ----------------------------------------------
  // Every key poll and every wait is also where PrintScreen's picture is
  // taken (see ScreenshotHandoff).
  void open_screen() override;
  void close_screen() override;
  std::uint8_t* pixels() override { return framebuffer_.data(); }

  bool key_waiting() override {
    take_screenshot_if_asked();
    return !keys_.queue.empty() || closing_.load(std::memory_order_relaxed);
  }
  bool polls_may_be_spaced() override { return true; }
  bool take_key(Key& key) override;
  void discard_keys() override { keys_.queue.clear(); }
  bool break_request() override {
    take_screenshot_if_asked();
    return keys_.break_request.load();
  }
  void clear_break_request() override { keys_.break_request.store(false); }
  bool key_down_mark() override {
    take_screenshot_if_asked();
    return keys_.key_down_mark.load();
  }
  void clear_key_down_mark() override { keys_.key_down_mark.store(false); }
  void describe_pictures(std::function<std::string()> recipe) override { recipe_ = std::move(recipe); }

  std::uint32_t tick_count() override;
  std::uint64_t steady_ns() override;
  int refresh_hz() override { return refresh_hz_.load(); }
  void wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) override;

  void set_tone(std::uint16_t divisor) override EXCLUDES(core_.lock);
  void tone_off() override EXCLUDES(core_.lock);
  void start_units(UnitListener& listener) override EXCLUDES(core_.lock);
  void stop_units() override EXCLUDES(core_.lock);
  void hold_units() override ACQUIRE(core_.lock) { core_.lock.lock(); }
  void release_units() override RELEASE(core_.lock) { core_.lock.unlock(); }
  void wait_for_unit() override;

  bool closing() override { return closing_.load(); }

  // --- RunWatch (program thread) ------------------------------------------------
  void run_started(double increment_degrees, bool linked) override;
  void run_progress(std::uint64_t points) override { run_title_.progress(points); }
  void run_stopped(std::uint64_t points) override;
  void run_left() override;
  std::uint32_t pace() override { return run_title_.pace(); }

  // --- Tests (program thread) -------------------------------------------------
  bool read_picture(WindowPicture& picture);
  void post_quit();
  void post_audio_device_removed();
  void use_time_of_day(std::function<std::int64_t()> microseconds_since_midnight) {
    time_of_day_ = std::move(microseconds_since_midnight);
  }

  // --- Life (main thread, but request_close: any thread) ------------------------
  void open_audio() EXCLUDES(core_.lock);
  void serve();             // the event loop, until the program has finished
  void program_finished() EXCLUDES(core_.lock);  // the program thread's last call
  void shut_down();
  void request_close();

 private:
  void push_wake_event();
  bool post(Request request, std::string& error, WindowPicture* picture);
  void serve_request();
  void handle(const SDL_Event& event);
  void present_frame();
  void save_screenshots();
  void save_screenshot(const ScreenPicture& picture, const std::string& recipe);
  void show_run_in_title();
  static int SDLCALL watch_event(void* self, SDL_Event* event);
  void take_over_from_sound_card() EXCLUDES(core_.lock);
  std::uint32_t periods_to_next_tick() REQUIRES(core_.lock);
  void units_ran(std::uint64_t units);
  // The wake reasons of `wake` that concern keys and have come.
  bool woken_by_keys(unsigned wake) const;
  void take_screenshot_if_asked() {
    if (!screenshots_.asked()) return;
    screenshots_.take(framebuffer_.data(), recipe_ ? recipe_() : std::string());
    push_wake_event();  // the main thread saves it
  }

  // THREADING: the program thread's alone: set by it, called by it.
  std::function<std::string()> recipe_;

  const std::string name_;
  const WindowSettings settings_;
  const std::string events_error_;  // why SDL's events could not start; empty when they did
  // THREADING: set before the other threads start, then only read.
  Uint32 wake_event_ = 0;

  // THREADING: written by the program thread through store_pixel, read by the
  // presenter through load_pixel (screen_pixel.h): relaxed atomics, so a
  // frame may show part of a step; a screenshot never does.
  alignas(64) std::array<std::uint8_t, screen_bytes> framebuffer_{};

  // THREADING: the main thread pushes and sets (key events), the program
  // takes, reads and clears (see KeyState).
  KeyState keys_;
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

  // The timer lock and the engine.
  TimerCore core_;
  // Replaced only by the main thread (the sound card lost).
  std::unique_ptr<UnitTimer> timer_ GUARDED_BY(core_.lock) PT_GUARDED_BY(core_.lock);
  SoundCardTimer* sound_card_ = nullptr;  // timer_ when it is the sound card's; main thread only
  // THREADING: the sound card's device, set and cleared by the main thread;
  // read by the event watch on whichever thread SDL reports from.
  std::atomic<SDL_AudioDeviceID> sound_device_{0};
  // THREADING: set by the event watch when the sound card is lost (then
  // requests_ is notified); taken by the main thread.
  std::atomic<bool> sound_card_lost_{false};

  // THREADING: written by the main thread when the window opens; read by the program.
  std::atomic<int> refresh_hz_{60};

  // The time of day in microseconds since local midnight. Program thread only.
  std::function<std::int64_t()> time_of_day_;

  // The program posts, the main thread serves.
  RequestHandoff requests_;
  // The main thread asks, the program takes, the main thread saves.
  ScreenshotHandoff screenshots_;
  // THREADING: set by the program thread at its end (then requests_ is
  // notified); read by the main thread.
  std::atomic<bool> program_done_{false};

  // The run as the title tells it, and the pace (its own THREADING notes).
  RunInTitle run_title_;

  // Main thread only.
  SdlWindow window_;
  SdlInput input_{keys_};
};

}  // namespace orbitweave
