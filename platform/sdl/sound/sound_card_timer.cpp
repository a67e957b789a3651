/*
 * Runs the tone engine from SDL's audio callback. Opening picks a rate, opens the device paused,
 * builds the engine at the rate obtained and only then unpauses. Each callback notes the engine's
 * position and the time before rendering, and samples_ahead later extrapolates from that pair;
 * both sides work under core.lock.
 */
#include "platform/sdl/sound/sound_card_timer.h"

#include <algorithm>

namespace orbitweave {

std::unique_ptr<SoundCardTimer> SoundCardTimer::open(TimerCore& core, std::string& error) {
  std::uint32_t rate = 48000;
  SDL_AudioSpec preferred{};
  if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq >= 8000 && preferred.freq <= 384000) {
    rate = static_cast<std::uint32_t>(preferred.freq);
  }
  std::unique_ptr<SoundCardTimer> timer(new SoundCardTimer(core));
  SDL_AudioSpec want{};
  want.freq = static_cast<int>(rate);
  want.format = AUDIO_F32SYS;
  want.channels = 1;
  want.samples = rate > 64000 ? 1024 : 512;  // about 10 ms
  want.callback = &SoundCardTimer::callback;
  want.userdata = timer.get();
  SDL_AudioSpec have{};
  // The device starts paused: the engine exists before the first callback.
  timer->device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
  if (timer->device_ == 0) {
    error = SDL_GetError();
    return nullptr;
  }
  {
    RecursiveLock lock(core.lock);
    // The device may grant another rate than asked, so the engine follows have.freq; otherwise
    // pitch and unit timing would be off.
    core.engine = std::make_unique<ToneEngine>(static_cast<std::uint32_t>(have.freq), ToneEngine::Output::audible);
  }
  SDL_PauseAudioDevice(timer->device_, 0);
  return timer;
}

// Closing waits for a running callback, which itself takes core.lock, so a caller holding that
// lock would deadlock.
SoundCardTimer::~SoundCardTimer() { SDL_CloseAudioDevice(device_); }

void SDLCALL SoundCardTimer::callback(void* self, Uint8* stream, int bytes) {
  static_cast<SoundCardTimer*>(self)->fill(reinterpret_cast<float*>(stream),
                                           static_cast<std::size_t>(bytes) / sizeof(float));
}

// SDL's audio thread, with the device lock held.
void SoundCardTimer::fill(float* out, std::size_t count) {
  RecursiveLock lock(core_.lock);
  if (detached_ || core_.closing->load()) {
    std::fill(out, out + count, 0.0f);  // the end: no tone left sounding
    return;
  }
  callback_position_ = core_.engine->position();
  callback_time_ = std::chrono::steady_clock::now();
  run_engine(core_, out, count);
}

double SoundCardTimer::samples_ahead() {
  // No callback has run yet, so there is no reference point.
  if (callback_time_ == std::chrono::steady_clock::time_point{}) return 0;
  const double since_callback =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - callback_time_).count();
  // At 48000 Hz, a callback that began at sample 4800 and rendered 512 leaves the engine at 5312;
  // 4 ms later now_sample is 4992, so the result is 320.
  const double now_sample = static_cast<double>(callback_position_) + since_callback * core_.engine->sample_rate();
  return static_cast<double>(core_.engine->position()) - now_sample;
}

}  // namespace orbitweave
