#include "platform/sound/square_wave_synth.h"

#include <cmath>
#include <numbers>
#include <vector>

#include "platform/platform.h"

namespace orbitweave {

namespace {

constexpr int phases = 64;
constexpr int half_taps = SquareWaveSynth::step_taps / 2;
// Cut-off as a fraction of the sample rate. With this window the stop band
// (about -90 dB) begins 4 / step_taps higher, still below half the rate.
constexpr double cutoff = 0.42;
// Tones above hearing are not worth a wave.
constexpr std::uint32_t highest_tone_hz = 20000;

// step[p][i]: the band-limited step minus the ideal one, for an edge at
// fraction p / phases of a sample before sample i - half_taps + 1 of its base.
using StepTable = std::array<std::array<float, SquareWaveSynth::step_taps>, phases + 1>;

StepTable make_step_table() {
  constexpr int fine = 16;  // integration points per phase step
  constexpr int per_sample = phases * fine;
  constexpr int points = 2 * half_taps * per_sample;
  std::vector<double> integral(points + 1, 0.0);
  auto kernel = [](double t) {
    const double pi = std::numbers::pi;
    const double x = 2 * cutoff * t;
    const double sinc = x == 0 ? 1.0 : std::sin(pi * x) / (pi * x);
    const double w = 2 * pi * t / (2 * half_taps);  // Blackman-Harris, centred
    const double window = 0.35875 + 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) + 0.01168 * std::cos(3 * w);
    return 2 * cutoff * sinc * window;
  };
  double previous = kernel(-half_taps);
  for (int k = 1; k <= points; ++k) {
    const double value = kernel(-half_taps + static_cast<double>(k) / per_sample);
    integral[k] = integral[k - 1] + (previous + value) / (2.0 * per_sample);
    previous = value;
  }
  const double total = integral[points];
  StepTable table{};
  for (int p = 0; p <= phases; ++p) {
    for (int i = 0; i < SquareWaveSynth::step_taps; ++i) {
      const int j = i - half_taps + 1;  // sample offset from the base
      const int at = (j + half_taps) * per_sample - p * fine;  // x = j - p / phases
      const double ideal = j >= 1 ? 1.0 : 0.0;
      table[p][i] = static_cast<float>(integral[at] / total - ideal);
    }
  }
  return table;
}

const StepTable& step_table() {
  static const StepTable table = make_step_table();
  return table;
}

}  // namespace

SquareWaveSynth::SquareWaveSynth(std::uint32_t sample_rate) : rate_(sample_rate) { step_table(); }

std::int64_t SquareWaveSynth::half_wave(bool high) const {
  // An odd divisor makes the high half one period longer, as on the PC.
  const std::uint32_t periods = high ? (periods_ + 1) / 2 : periods_ / 2;
  return static_cast<std::int64_t>(periods) * rate_;
}

void SquareWaveSynth::set_divisor(std::uint16_t divisor) {
  const std::uint32_t periods = divisor == 0 ? 65536u : divisor;
  if (reference_clock_hz / periods > highest_tone_hz) {
    silence();
    return;
  }
  periods_ = periods;
  if (sounding_) return;  // the half wave now sounding finishes first
  // Start at the instant of the next sample, on the high half.
  sounding_ = true;
  level_ = amplitude;
  add_step(position_ - 1, 1.0, amplitude);
  to_edge_ = std::int64_t{reference_clock_hz} + half_wave(true);
}

void SquareWaveSynth::silence() {
  if (!sounding_) return;
  sounding_ = false;
  add_step(position_ - 1, 1.0, -level_);
  level_ = 0;
}

void SquareWaveSynth::add_step(std::uint64_t base, double fraction, float height) {
  const double at = fraction * phases;
  int p = static_cast<int>(at);
  if (p >= phases) p = phases - 1;
  const float t = static_cast<float>(at - p);
  const auto& low = step_table()[static_cast<std::size_t>(p)];
  const auto& high = step_table()[static_cast<std::size_t>(p + 1)];
  std::uint64_t sample = base - half_taps + 1;
  for (int i = 0; i < step_taps; ++i, ++sample) {
    const float residual = low[i] + (high[i] - low[i]) * t;
    ring_[sample % ring_size] += height * residual;
  }
  quiet_from_ = base + step_taps + 1;
}

void SquareWaveSynth::render(float* out, std::size_t count) {
  constexpr std::int64_t sample_units = reference_clock_hz;
  for (std::size_t n = 0; n < count; ++n) {
    if (!sounding_ && position_ >= quiet_from_) {
      position_ += count - n;
      for (; n < count; ++n) out[n] = 0;
      return;
    }
    if (sounding_) {
      while (to_edge_ <= sample_units) {
        add_step(position_ - 1, static_cast<double>(to_edge_) / sample_units, -2 * level_);
        level_ = -level_;
        to_edge_ += half_wave(level_ > 0);
      }
      to_edge_ -= sample_units;
    }
    ring_[position_ % ring_size] += level_;
    float& done = ring_[(position_ - latency) % ring_size];
    out[n] = done;
    done = 0;
    ++position_;
  }
}

}  // namespace orbitweave
