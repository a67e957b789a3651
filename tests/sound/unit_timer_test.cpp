/*
 * Checks that timer units begin on the right samples and that the tone engine reports and sounds
 * them there. The schedule is first compared with exact integer arithmetic. The engine is then
 * held to that schedule: a listener notes the engine's position at each call and may run a hook
 * that changes the tone or stops the units from inside the callback.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <initializer_list>
#include <vector>

#include "platform/platform.h"
#include "platform/sound/square_wave_synth.h"
#include "platform/sound/tone_engine.h"
#include "platform/sound/unit_schedule.h"

namespace orbitweave {
namespace {

__extension__ typedef unsigned __int128 Wide;

// The sample nearest to the instant, by exact rational arithmetic.
std::uint64_t exact_start(std::uint32_t rate, std::uint64_t first, std::uint64_t offset, std::uint64_t unit) {
  const Wide periods = Wide{offset} + Wide{unit} * periods_per_unit;
  // Adding half the clock rate before dividing rounds to the nearest sample. At 48000 Hz with no
  // offset, unit 1 falls at 82.39 and gives 82, unit 2 at 164.78 and gives 165.
  return first + static_cast<std::uint64_t>((periods * rate + reference_clock_hz / 2) / reference_clock_hz);
}

TEST(UnitSchedule, NoDriftOverAWeekOfUnits) {
  // 583 is the unit rate, 1193182 / 2048 = 582.6 a second, rounded up, so the last units lie just
  // past a full week.
  const std::uint64_t week = 7ull * 86400 * 583;
  for (std::uint32_t rate : {22050u, 44100u, 48000u, 96000u, 192000u}) {
    for (std::uint32_t offset : {0u, 1u, 40000u, 65535u}) {
      const UnitSchedule schedule(rate, 123456789, offset);
      for (std::uint64_t unit : std::initializer_list<std::uint64_t>{0, 1, 2, 31, 32, 1000, 582608, 1234567, week - 1, week}) {
        ASSERT_EQ(schedule.unit_start(unit), exact_start(rate, 123456789, offset, unit))
            << "rate " << rate << " offset " << offset << " unit " << unit;
      }
    }
  }
}

TEST(UnitSchedule, UnitsAreWholeSamplesApartAndAddUpExactly) {
  // 2048 periods at 48 kHz are 82.39 samples: gaps of 82 and 83 only, and
  // after a million units the start is where the exact time puts it.
  const UnitSchedule schedule(48000, 0, 0);
  std::uint64_t previous = schedule.unit_start(0);
  for (std::uint64_t unit = 1; unit <= 1'000'000; ++unit) {
    const std::uint64_t start = schedule.unit_start(unit);
    // The starts are unsigned, so one that went backwards would wrap to a huge gap and fail here
    // too.
    ASSERT_TRUE(start - previous == 82 || start - previous == 83) << "unit " << unit;
    previous = start;
  }
  EXPECT_EQ(previous, std::llround(1e6 * 2048 * 48000 / 1193182.0));
}

class Recorder : public UnitListener {
 public:
  explicit Recorder(ToneEngine& engine) : engine_(engine) {}
  void on_unit() override {
    starts.push_back(engine_.position());
    // The start is stored first, so size minus one is the zero-based number of the unit now
    // starting.
    if (on_unit_hook) on_unit_hook(starts.size() - 1);
  }
  std::vector<std::uint64_t> starts;
  std::function<void(std::size_t)> on_unit_hook;

 private:
  ToneEngine& engine_;
};

TEST(ToneEngine, CallsOnUnitInTheSampleWhereEachUnitStarts) {
  ToneEngine engine(48000, ToneEngine::Output::silent);
  // Moves the engine off position 0, so the units must count from where they were started: unit 0
  // is due 30000 periods, or 1206.86 samples, after sample 1000, at 2207.
  engine.render(nullptr, 1000);
  Recorder recorder(engine);
  engine.start_units(recorder, 30000);  // about a tick away
  // Odd buffer sizes: units fall anywhere inside them.
  for (int i = 0; i < 300; ++i) engine.render(nullptr, 37 + (i % 5) * 100);
  ASSERT_GT(recorder.starts.size(), 100u);
  const UnitSchedule schedule(48000, 1000, 30000);
  for (std::size_t k = 0; k < recorder.starts.size(); ++k) {
    ASSERT_EQ(recorder.starts[k], schedule.unit_start(k)) << "unit " << k;
  }
}

TEST(ToneEngine, StopFromOnUnitEndsTheCalls) {
  ToneEngine engine(44100, ToneEngine::Output::silent);
  Recorder recorder(engine);
  recorder.on_unit_hook = [&](std::size_t unit) {
    if (unit == 4) engine.stop_units();
  };
  engine.start_units(recorder, 0);
  EXPECT_EQ(engine.render(nullptr, 44100), 5u);
  EXPECT_FALSE(engine.units_running());
  EXPECT_EQ(recorder.starts.size(), 5u);
  EXPECT_EQ(recorder.starts.front(), 0u);
}

TEST(ToneEngine, ToneChangesInTheSampleOfItsUnit) {
  // The stop tone's shape: 85 units of divisor 1004, then the rest divisor.
  ToneEngine engine(48000, ToneEngine::Output::audible);
  Recorder recorder(engine);
  recorder.on_unit_hook = [&](std::size_t unit) {
    if (unit == 0) engine.set_tone(1004);
    if (unit == 85) engine.set_tone(36);
    if (unit == 97) engine.stop_units();
  };
  engine.start_units(recorder, 0);
  std::vector<float> out(12000);
  // Unit 85 starts at sample 7003 and unit 97 at 7992, so 12000 samples hold the whole tone and a
  // silent tail.
  engine.render(out.data(), out.size());
  ASSERT_EQ(recorder.starts.size(), 98u);
  // Half the amplitude is the middle of the step from or to silence, which the synth delivers its
  // latency after the change.
  const auto loud = [&](std::size_t i) { return std::fabs(out[i]) >= SquareWaveSynth::amplitude / 2; };
  std::size_t first = 0;
  while (first < out.size() && !loud(first)) ++first;
  std::size_t last = out.size() - 1;
  while (last > 0 && !loud(last)) --last;
  const std::size_t on = recorder.starts[0] + SquareWaveSynth::latency;
  const std::size_t off = recorder.starts[85] + SquareWaveSynth::latency;
  EXPECT_NEAR(static_cast<double>(first), static_cast<double>(on), 1.0);
  EXPECT_NEAR(static_cast<double>(last), static_cast<double>(off), 1.0);
  for (std::size_t i = off + SquareWaveSynth::step_taps; i < out.size(); ++i) ASSERT_EQ(out[i], 0.0f) << i;
}

}  // namespace
}  // namespace orbitweave
