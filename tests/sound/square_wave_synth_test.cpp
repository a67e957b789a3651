#include "platform/sound/square_wave_synth.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <numbers>
#include <vector>

#include "platform/platform.h"

namespace orbitweave {
namespace {

constexpr std::uint32_t rate = 48000;

std::vector<float> render(SquareWaveSynth& synth, std::size_t count) {
  std::vector<float> out(count);
  synth.render(out.data(), count);
  return out;
}

std::vector<float> tone(std::uint16_t divisor, std::size_t count, std::size_t settle = 256) {
  SquareWaveSynth synth(rate);
  synth.set_divisor(divisor);
  render(synth, settle);
  return render(synth, count);
}

double frequency(std::uint16_t divisor) { return static_cast<double>(reference_clock_hz) / divisor; }

TEST(SquareWaveSynth, SoundsThePitchOfItsDivisor) {
  // Rising zero crossings over ten seconds, through the sub-sample edges.
  for (std::uint16_t divisor : {18078, 9642, 2711, 1004, 282, 151, 150}) {
    const std::vector<float> out = tone(divisor, 10 * rate);
    int rising = 0;
    for (std::size_t i = 1; i < out.size(); ++i) rising += out[i - 1] < 0 && out[i] >= 0;
    EXPECT_NEAR(rising, frequency(divisor) * 10, 1.0) << "divisor " << divisor;
  }
}

TEST(SquareWaveSynth, RestDivisorAndOffAreSilent) {
  SquareWaveSynth synth(rate);
  synth.set_divisor(36);
  EXPECT_FALSE(synth.sounding());
  for (float sample : render(synth, 4000)) ASSERT_EQ(sample, 0.0f);

  synth.set_divisor(1004);
  render(synth, 1000);
  synth.set_divisor(36);  // a rest silences at once, not at the next edge
  const std::vector<float> after = render(synth, 4000);
  for (std::size_t i = SquareWaveSynth::step_taps; i < after.size(); ++i) ASSERT_EQ(after[i], 0.0f) << i;

  synth.set_divisor(2711);
  render(synth, 1000);
  synth.silence();
  const std::vector<float> off = render(synth, 4000);
  for (std::size_t i = SquareWaveSynth::step_taps; i < off.size(); ++i) ASSERT_EQ(off[i], 0.0f) << i;
}

float peak_of(const std::vector<float>& wave) {
  float peak = 0;
  for (float sample : wave) peak = std::max(peak, std::fabs(sample));
  return peak;
}

TEST(SquareWaveSynth, NoClickLouderThanTheTone) {
  const std::uint16_t sequence[] = {1004, 2127, 36, 150, 18078, 36, 1129, 0};
  // The loudest of the steady tones (a high note is nearly a sine of 4/pi
  // times the amplitude, the harmonics above it being cut off).
  float tone_peak = 0;
  for (std::uint16_t divisor : sequence) {
    if (divisor > 36) tone_peak = std::max(tone_peak, peak_of(tone(divisor, rate)));
  }
  EXPECT_LT(tone_peak, 0.5f);  // a moderate volume

  // Switching on, changing pitch, resting and off, at every kind of moment.
  SquareWaveSynth synth(rate);
  float peak = 0;
  for (int round = 0; round < 20; ++round) {
    for (std::uint16_t divisor : sequence) {
      if (divisor == 0) {
        synth.silence();
      } else {
        synth.set_divisor(divisor);
      }
      peak = std::max(peak, peak_of(render(synth, 97 + static_cast<std::size_t>(round) * 13)));
    }
  }
  EXPECT_LE(peak, tone_peak * 1.02f);
}

void fft(std::vector<std::complex<double>>& data) {
  const std::size_t n = data.size();
  for (std::size_t i = 1, j = 0; i < n; ++i) {
    std::size_t bit = n >> 1;
    for (; j & bit; bit >>= 1) j ^= bit;
    j ^= bit;
    if (i < j) std::swap(data[i], data[j]);
  }
  for (std::size_t length = 2; length <= n; length <<= 1) {
    const double angle = -2 * std::numbers::pi / static_cast<double>(length);
    const std::complex<double> step(std::cos(angle), std::sin(angle));
    for (std::size_t start = 0; start < n; start += length) {
      std::complex<double> w(1);
      for (std::size_t k = 0; k < length / 2; ++k) {
        const std::complex<double> a = data[start + k];
        const std::complex<double> b = data[start + k + length / 2] * w;
        data[start + k] = a + b;
        data[start + k + length / 2] = a - b;
        w *= step;
      }
    }
  }
}

// Energy away from the tone's harmonics (the aliases) against the energy of
// its fundamental, in dB.
double alias_level_db(std::uint16_t divisor) {
  constexpr std::size_t n = 1 << 16;
  const std::vector<float> out = tone(divisor, n, 4096);
  std::vector<std::complex<double>> spectrum(n);
  for (std::size_t i = 0; i < n; ++i) {
    const double w = 2 * std::numbers::pi * static_cast<double>(i) / n;  // Blackman-Harris: sidelobes at -92 dB
    const double window = 0.35875 - 0.48829 * std::cos(w) + 0.14128 * std::cos(2 * w) - 0.01168 * std::cos(3 * w);
    spectrum[i] = out[i] * window;
  }
  fft(spectrum);
  const double bins_per_hz = static_cast<double>(n) / rate;
  const double f = frequency(divisor);
  constexpr double lobe = 6;  // bins around a line that belong to it
  std::vector<bool> harmonic(n / 2 + 1, false);
  for (std::size_t b = 0; b <= lobe; ++b) harmonic[b] = true;  // DC
  for (double line = f; line < rate / 2.0; line += f) {
    const double centre = line * bins_per_hz;
    for (auto b = static_cast<std::ptrdiff_t>(centre - lobe); b <= static_cast<std::ptrdiff_t>(centre + lobe); ++b) {
      if (b >= 0 && b <= static_cast<std::ptrdiff_t>(n / 2)) harmonic[static_cast<std::size_t>(b)] = true;
    }
  }
  double fundamental = 0;
  double alias = 0;
  const double centre = f * bins_per_hz;
  for (std::size_t b = 0; b <= n / 2; ++b) {
    const double power = std::norm(spectrum[b]);
    if (std::fabs(static_cast<double>(b) - centre) <= lobe) fundamental += power;
    if (!harmonic[b]) alias += power;
  }
  return 10 * std::log10(alias / fundamental);
}

TEST(SquareWaveSynth, HighNotesDoNotAlias) {
  // Every note of octave 6 (the hardest: their odd harmonics fold back first),
  // and a few lower ones with many harmonics above half the sample rate.
  const std::uint16_t octave0[] = {18078, 17016, 16070, 15225, 14463, 13559, 12761, 12052, 11418, 10847, 10220, 9642};
  std::vector<std::uint16_t> divisors;
  for (std::uint16_t d : octave0) divisors.push_back(static_cast<std::uint16_t>(d >> 6));
  for (std::uint16_t d : {18078, 2711, 1129, 565}) divisors.push_back(d);
  for (std::uint16_t divisor : divisors) {
    EXPECT_LE(alias_level_db(divisor), -40.0) << "divisor " << divisor << " (" << frequency(divisor) << " Hz)";
  }
}

}  // namespace
}  // namespace orbitweave
