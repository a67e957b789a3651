/*
 * Splits each buffer at unit starts, so that a tone set in on_unit begins with that unit's own
 * sample.
 */
#include "platform/sound/tone_engine.h"

#include <algorithm>

namespace orbitweave {

ToneEngine::ToneEngine(std::uint32_t sample_rate, Output output)
    : rate_(sample_rate), audible_(output == Output::audible), synth_(sample_rate) {}

void ToneEngine::start_units(UnitListener& listener, std::uint32_t periods_to_first_unit) {
  listener_ = &listener;
  schedule_ = UnitSchedule(rate_, position_, periods_to_first_unit);
  unit_ = 0;
  next_unit_ = schedule_.unit_start(0);
}

std::uint64_t ToneEngine::render(float* out, std::size_t count) {
  std::uint64_t units = 0;
  std::size_t done = 0;
  while (done < count) {
    // Runs before the samples are made; on_unit may clear listener_, which ends this loop.
    while (listener_ != nullptr && next_unit_ == position_) {
      listener_->on_unit();  // may stop the units
      ++units;
      next_unit_ = schedule_.unit_start(++unit_);
    }
    std::size_t chunk = count - done;
    // With a unit 100 samples away, a buffer of 512 is made as 100, then on_unit, then at most
    // 412.
    if (listener_ != nullptr) chunk = static_cast<std::size_t>(std::min<std::uint64_t>(chunk, next_unit_ - position_));
    if (audible_) synth_.render(out + done, chunk);
    position_ += chunk;
    done += chunk;
  }
  return units;
}

}  // namespace orbitweave
