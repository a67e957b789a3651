// The unit timer on the sound card: SDL's audio callback renders the tone
// engine, so the units are counted in the very samples that sound them.
//
//   std::string error;
//   auto timer = SoundCardTimer::open(core, error);   // null: no sound card (why in error)
//   timer->device();                                    // to match SDL_AUDIODEVICEREMOVED
//   timer->detach();                                    // the device is gone
#pragma once

#include <SDL.h>

#include <chrono>
#include <memory>
#include <string>

#include "platform/sound/unit_timer.h"

namespace orbitweave {

class SoundCardTimer final : public UnitTimer {
 public:
  // Opens the default output device and makes core.engine at its rate. The
  // audio subsystem must be initialised.
  static std::unique_ptr<SoundCardTimer> open(TimerCore& core, std::string& error);
  ~SoundCardTimer() override;  // closes the device; call with core.lock not held

  SDL_AudioDeviceID device() const { return device_; }
  // The device is lost: from now on its callback leaves the engine alone.
  // Takes the timer lock (again, when the caller holds it).
  void detach() {
    RecursiveLock lock(core_.lock);
    detached_ = true;
  }

  double samples_ahead() override REQUIRES(core_.lock);
  void bring_to_now() override {}
  void units_started() override {}

 private:
  explicit SoundCardTimer(TimerCore& core) : core_(core) {}
  static void SDLCALL callback(void* self, Uint8* stream, int bytes);
  void fill(float* out, std::size_t count) EXCLUDES(core_.lock);

  TimerCore& core_;
  // THREADING: set by the main thread before the callback first runs; constant after.
  SDL_AudioDeviceID device_ = 0;
  // The callback writes these, the program reads them in samples_ahead, the
  // main thread sets detached_.
  std::uint64_t callback_position_ GUARDED_BY(core_.lock) = 0;
  std::chrono::steady_clock::time_point callback_time_ GUARDED_BY(core_.lock){};
  bool detached_ GUARDED_BY(core_.lock) = false;
};

}  // namespace orbitweave
