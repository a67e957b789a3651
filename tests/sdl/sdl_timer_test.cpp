// The SDL platform's unit timer without a window: the silent timer without
// a sound card and after losing one, and the tone as the sound card
// receives it, through SDL's disk audio driver.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_hooks.h"
#include "platform/sound/square_wave_synth.h"
#include "sdl_run_checks.h"

namespace orbitweave {
namespace {

TEST(SdlRun, SilentTimerKeepsTheTimeWithoutASoundCard) {
  ::setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  std::uint32_t start_tick = 0;
  std::uint32_t first_tick = 0;
  std::uint64_t units = 0;
  double elapsed = 0;
  run_on_sdl("orbitweave", [&](Platform& platform) {
    CountingListener listener(platform);
    platform.wait_until(wake_on_tick, platform.tick_count());
    start_tick = platform.tick_count();
    platform.start_units(listener);
    for (;;) {
      platform.wait_for_unit();
      UnitHold hold(platform);
      if (listener.units > 0) break;
    }
    const auto start = Clock::now();
    for (;;) {
      platform.wait_for_unit();
      UnitHold hold(platform);
      if (listener.units >= 1 + 583) {
        units = listener.units;
        first_tick = listener.first_tick;
        platform.stop_units();
        break;
      }
    }
    elapsed = seconds_since(start);
    platform.wait_for_unit();  // returns at once: units are off
    return 0;
  });
  ::unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(first_tick, (start_tick + 1) % ticks_per_day) << "the first unit comes at the next tick";
  EXPECT_GE(units, 584u);
  EXPECT_NEAR(elapsed, 583 / 582.608, 0.1);
}

// Counts units and their wall-clock times in the timer's context.
class UnitClock : public UnitListener {
 public:
  void on_unit() override {
    if (units == 0) first = Clock::now();
    last = Clock::now();
    ++units;
  }
  std::uint64_t units = 0;
  Clock::time_point first{};
  Clock::time_point last{};
};

TEST(SdlRun, TheSilentTimerTakesOverWhenTheSoundCardIsLost) {
  const auto file = std::filesystem::temp_directory_path() / ("orbitweave-lost-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  std::uint64_t units = 0;
  double span = 0;
  std::uintmax_t size_after_loss = 0;
  std::uintmax_t size_at_end = 0;
  run_on_sdl("orbitweave", [&](Platform& platform) {
    UnitClock clock;
    platform.start_units(clock);
    auto wait_for_units = [&](std::uint64_t count) {
      for (;;) {
        platform.wait_for_unit();
        UnitHold hold(platform);
        if (clock.units >= count) return;
      }
    };
    wait_for_units(100);
    post_audio_device_removed(platform);
    wait_for_units(150);
    std::error_code error;
    size_after_loss = std::filesystem::file_size(file, error);
    wait_for_units(100 + 583);
    size_at_end = std::filesystem::file_size(file, error);
    UnitHold hold(platform);
    units = clock.units;
    span = std::chrono::duration<double>(clock.last - clock.first).count();
    platform.stop_units();
    return 0;
  });
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");
  std::filesystem::remove(file);
  // The count went on through the change, at the units' own pace.
  EXPECT_GE(units, 100u + 583u);
  EXPECT_NEAR(span, static_cast<double>(units - 1) / 582.608, 0.06);
  EXPECT_GT(size_after_loss, 0u);
  EXPECT_EQ(size_at_end, size_after_loss) << "the lost device was closed";
}

// The tone as the sound card receives it, through SDL's disk audio driver.
class ScriptedTone : public UnitListener {
 public:
  explicit ScriptedTone(Platform& platform) : platform_(platform) {}
  void on_unit() override {
    if (unit == 0) platform_.set_tone(1004);   // the stop tone: 85 units sounding
    if (unit == 85) platform_.set_tone(36);    // 12 units rest
    if (unit == 97) platform_.set_tone(2711);  // A at 440.13 Hz, 100 units
    if (unit == 197) {
      platform_.tone_off();
      platform_.stop_units();
      done = true;
    }
    ++unit;
  }
  int unit = 0;
  std::atomic<bool> done{false};

 private:
  Platform& platform_;
};

struct Segment {
  std::size_t first = 0;  // first and last sample at half the amplitude or more
  std::size_t last = 0;
  double frequency = 0;
};

// The loud stretch that starts at or after `from`, ending where `quiet`
// samples in a row stay below half the amplitude.
Segment find_segment(const std::vector<float>& wave, std::size_t from, std::size_t quiet, std::uint32_t rate) {
  const float half = SquareWaveSynth::amplitude / 2;
  Segment segment;
  std::size_t i = from;
  while (i < wave.size() && std::fabs(wave[i]) < half) ++i;
  segment.first = i;
  segment.last = i;
  for (std::size_t calm = 0; i < wave.size() && calm < quiet; ++i) {
    if (std::fabs(wave[i]) >= half) {
      segment.last = i;
      calm = 0;
    } else {
      ++calm;
    }
  }
  std::vector<double> rising;
  for (std::size_t k = segment.first + 1; k <= segment.last && k < wave.size(); ++k) {
    if (wave[k - 1] < 0 && wave[k] >= 0) rising.push_back(static_cast<double>(k - 1) + wave[k - 1] / (wave[k - 1] - wave[k]));
  }
  if (rising.size() >= 2) {
    segment.frequency = static_cast<double>(rising.size() - 1) / (rising.back() - rising.front()) * rate;
  }
  return segment;
}

TEST(SdlRun, DiskAudioHoldsTheToneAtItsTime) {
  const auto file = std::filesystem::temp_directory_path() / ("orbitweave-disk-" + std::to_string(::getpid()) + ".raw");
  ::setenv("SDL_AUDIODRIVER", "disk", 1);
  ::setenv("SDL_DISKAUDIOFILE", file.c_str(), 1);
  const auto opened = Clock::now();
  double started = 0;
  run_on_sdl("orbitweave", [&](Platform& platform) {
    ScriptedTone tone(platform);
    started = seconds_since(opened);
    platform.start_units(tone);
    while (!tone.done) platform.wait_for_unit();
    for (int tick = 0; tick < 4; ++tick) platform.wait_until(wake_on_tick, platform.tick_count());  // let it reach the file
    return 0;
  });
  ::unsetenv("SDL_AUDIODRIVER");
  ::unsetenv("SDL_DISKAUDIOFILE");

  std::ifstream in(file, std::ios::binary);
  std::vector<float> wave;
  float sample;
  while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) wave.push_back(sample);
  std::filesystem::remove(file);
  ASSERT_FALSE(wave.empty());

  constexpr std::uint32_t rate = 48000;  // the disk driver takes the rate asked for
  const double samples_per_unit = 2048.0 * rate / reference_clock_hz;
  const Segment stop_tone = find_segment(wave, 0, 200, rate);
  const Segment a = find_segment(wave, stop_tone.last + 1, 200, rate);
  ASSERT_LT(a.last, wave.size());

  // At most a tick after start_units (plus a buffer or two of the driver).
  EXPECT_LT(stop_tone.first / double{rate}, started + 0.055 + 0.05);
  // Sample-accurate lengths: 85 units sounding, 12 resting, 100 sounding.
  EXPECT_NEAR(static_cast<double>(stop_tone.last - stop_tone.first), 85 * samples_per_unit, 3.0);
  EXPECT_NEAR(static_cast<double>(a.first - stop_tone.last), 12 * samples_per_unit, 3.0);
  EXPECT_NEAR(static_cast<double>(a.last - a.first), 100 * samples_per_unit, 3.0);
  EXPECT_NEAR(stop_tone.frequency, reference_clock_hz / 1004.0, 0.5);
  EXPECT_NEAR(a.frequency, reference_clock_hz / 2711.0, 0.2);
  for (std::size_t i = a.last + SquareWaveSynth::step_taps; i < wave.size(); ++i) ASSERT_EQ(wave[i], 0.0f) << i;
}

}  // namespace
}  // namespace orbitweave
