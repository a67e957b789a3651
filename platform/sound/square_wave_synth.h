// The tone output's square wave, band-limited so that high notes do not
// alias: every edge is a windowed-sinc step placed at its exact sub-sample
// instant, taken from a precomputed table.
//
//   SquareWaveSynth synth(48000);
//   synth.set_divisor(1004);     // 1193182 / 1004 Hz from the next edge on
//   synth.render(buffer, 512);   // mono float samples
//   synth.silence();             // the rest divisor and tone_off end up here
//
// Like the PC's timer in square-wave mode, a new divisor takes over when the
// half wave now sounding ends; out of silence the wave starts at once. Time
// is kept in exact fractions of a sample, so the pitch never drifts. The
// output lags the calls by `latency` samples, the half width of the step.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace orbitweave {

class SquareWaveSynth {
 public:
  static constexpr float amplitude = 0.25f;
  static constexpr int step_taps = 64;
  static constexpr int latency = step_taps / 2;

  explicit SquareWaveSynth(std::uint32_t sample_rate);

  // Divisors whose tone lies above hearing (the rest divisor 36 among them)
  // sound as silence; 0 counts as 65536, as on the PC.
  void set_divisor(std::uint16_t divisor);
  void silence();
  bool sounding() const { return sounding_; }

  void render(float* out, std::size_t count);

 private:
  void add_step(std::uint64_t base, double fraction, float height);
  std::int64_t half_wave(bool high) const;

  std::uint32_t rate_;
  std::uint64_t position_ = 0;  // the next sample to compute; the output is `latency` behind
  std::uint32_t periods_ = 0;   // the divisor sounding, in reference-clock periods
  bool sounding_ = false;
  float level_ = 0;
  // Distance from the last computed sample to the next edge, in units of
  // 1 / (rate * reference_clock_hz) seconds: a sample is reference_clock_hz
  // of them, a reference period `rate_`.
  std::int64_t to_edge_ = 0;
  std::uint64_t quiet_from_ = 0;  // from here on the output is 0 while silent

  static constexpr std::size_t ring_size = 128;
  std::array<float, ring_size> ring_{};
};

}  // namespace orbitweave
