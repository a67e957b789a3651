// The tune timer and the tone in one stream of samples: the audio callback
// (or, with no sound card, a silent timer thread) hands it buffers, and it
// calls the listener's on_unit in the very sample where each unit starts.
//
//   ToneEngine engine(48000, ToneEngine::Output::audible);
//   engine.start_units(listener, periods_to_next_tick);
//   engine.render(buffer, 512);   // on_unit may call set_tone, tone_off, stop_units
//
// Not thread-safe: the platform calls it with its timer lock held.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"
#include "platform/sound/square_wave_synth.h"
#include "platform/sound/unit_schedule.h"

namespace orbitweave {

class ToneEngine {
 public:
  // Silent: the units run, but no wave is made and `out` may be null.
  enum class Output { audible, silent };
  ToneEngine(std::uint32_t sample_rate, Output output);

  std::uint32_t sample_rate() const { return rate_; }
  std::uint64_t position() const { return position_; }  // the next sample to make

  void set_tone(std::uint16_t divisor) { synth_.set_divisor(divisor); }
  void tone_off() { synth_.silence(); }
  // From now on no wave is made (the sound card is gone); units go on.
  void make_silent() { audible_ = false; }

  // The first unit starts `periods_to_first_unit` after the next sample.
  void start_units(UnitListener& listener, std::uint32_t periods_to_first_unit);
  void stop_units() { listener_ = nullptr; }
  bool units_running() const { return listener_ != nullptr; }
  std::uint64_t next_unit_sample() const { return next_unit_; }

  // Makes the next `count` samples; returns how many units it ran.
  std::uint64_t render(float* out, std::size_t count);

 private:
  std::uint32_t rate_;
  bool audible_;
  SquareWaveSynth synth_;
  std::uint64_t position_ = 0;
  UnitListener* listener_ = nullptr;
  UnitSchedule schedule_;
  std::uint64_t unit_ = 0;  // units run since start_units
  std::uint64_t next_unit_ = 0;
};

}  // namespace orbitweave
