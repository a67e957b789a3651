// The SDL platform without a window: no display, the clock, the unit timer
// with and without a sound card, and the signals that end the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "base/program_stop.h"
#include "platform/sdl/day_clock.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_hooks.h"
#include "platform/sound/square_wave_synth.h"

namespace orbitweave {
namespace {

using Clock = std::chrono::steady_clock;

double seconds_since(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

TEST(SdlRun, NoDisplayIsFatalError5ThatSaysWhatToSet) {
  struct Case {
    const char* display;  // null: not set
    bool dutch;
    std::string cause;
  };
  const std::vector<Case> cases = {
      {nullptr, false, "no display found: set DISPLAY (X11) or WAYLAND_DISPLAY, or run under xvfb-run"},
      {nullptr, true, "geen beeldscherm gevonden: zet DISPLAY (X11) of WAYLAND_DISPLAY, of start onder xvfb-run"},
      {":987", false,
       "no display found (DISPLAY=:987 cannot be opened): set DISPLAY (X11) or WAYLAND_DISPLAY, or run under xvfb-run"},
  };
  const char* was = std::getenv("DISPLAY");
  const std::string previous = was != nullptr ? was : "";
  ::unsetenv("WAYLAND_DISPLAY");
  ::unsetenv("SDL_VIDEODRIVER");
  for (const Case& c : cases) {
    if (c.display != nullptr) {
      ::setenv("DISPLAY", c.display, 1);
    } else {
      ::unsetenv("DISPLAY");
    }
    WindowSettings settings;
    settings.dutch = c.dutch;
    int code = 0;
    std::string cause;
    const int status = run_on_sdl("orbitweave", settings, [&](Platform& platform) {
      try {
        platform.open_screen();
      } catch (const FatalError& error) {
        code = error.code();
        cause = error.cause();
      }
      platform.close_screen();  // harmless when nothing opened
      return 7;
    });
    EXPECT_EQ(status, 7);
    EXPECT_EQ(code, error_illegal_request);
    EXPECT_EQ(cause, c.cause);
  }
  if (was != nullptr) {
    ::setenv("DISPLAY", previous.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

TEST(SdlRun, ExceptionsLeavingTheProgramComeBackOnTheMainThread) {
  EXPECT_THROW(run_on_sdl("orbitweave", [](Platform&) -> int { throw FatalError(error_overflow); }), FatalError);
}

TEST(SdlRun, WaitsForTheNextTick) {
  std::uint32_t before = 0;
  std::uint32_t after = 0;
  double waited = 0;
  run_on_sdl("orbitweave", [&](Platform& platform) {
    platform.wait_until(wake_on_tick, platform.tick_count());  // onto a tick boundary
    before = platform.tick_count();
    const auto start = Clock::now();
    platform.wait_until(wake_on_tick, before);
    waited = seconds_since(start);
    after = platform.tick_count();
    platform.wait_until(wake_on_tick, before);  // a level: it already holds
    return 0;
  });
  EXPECT_EQ(after, (before + 1) % ticks_per_day);
  EXPECT_GT(waited, 0.040);  // about a whole tick (54.9 ms), not a spin
  EXPECT_LT(waited, 0.5);
}

TEST(SdlRun, ADeadlineWaitEndsAtItsDeadline) {
  std::vector<double> late_ms;
  std::uint64_t before = 0;
  std::uint64_t after = 0;
  int refresh = 0;
  run_on_sdl("orbitweave", [&](Platform& platform) {
    refresh = platform.refresh_hz();
    for (std::uint64_t wait_ns : {1'000'000ull, 16'666'667ull, 50'000'000ull}) {
      const std::uint64_t deadline = platform.steady_ns() + wait_ns;
      platform.wait_until(wake_on_deadline | wake_on_key_queued, 0, deadline);
      late_ms.push_back(static_cast<double>(platform.steady_ns() - deadline) / 1e6);
    }
    before = platform.steady_ns();
    platform.wait_until(wake_on_deadline, 0, before - 1);  // a level: already passed
    platform.wait_until(wake_on_deadline | wake_on_tick, platform.tick_count(), UINT64_MAX);  // the tick comes first
    after = platform.steady_ns();
    return 0;
  });
  EXPECT_EQ(refresh, 60) << "no window: the display does not say";
  for (double late : late_ms) {
    EXPECT_GE(late, 0.0);
    EXPECT_LT(late, 20.0);
  }
  EXPECT_GT(after, before);
  EXPECT_LT(after - before, 200'000'000u);
}

// Counts units in the timer's context; the program reads them with units held.
class CountingListener : public UnitListener {
 public:
  explicit CountingListener(Platform& platform) : platform_(platform) {}
  void on_unit() override {
    if (units == 0) first_tick = platform_.tick_count();
    ++units;
  }
  std::uint64_t units = 0;
  std::uint32_t first_tick = 0;

 private:
  Platform& platform_;
};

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

// Each stop signal ends the run the normal way, with 128 + its number.
TEST(SdlRun, SignalsEndEveryWaitAndLeaveTheProcessAsItWas) {
  for (int signal_number : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1, SIGUSR2, SIGALRM}) {
    bool ended_wait = false;
    bool ended_unit_wait = false;
    bool ended_take = false;
    bool closing = false;
    bool poll_sees_it = false;
    const int status = run_on_sdl("orbitweave", [&](Platform& platform) {
      ::kill(::getpid(), signal_number);
      try {
        platform.wait_until(wake_on_key_queued);
      } catch (const ProgramEnd&) {
        ended_wait = true;
      }
      closing = platform.closing();
      poll_sees_it = platform.key_waiting();
      Key key;
      try {
        platform.take_key(key);
      } catch (const ProgramEnd&) {
        ended_take = true;
      }
      CountingListener listener(platform);
      platform.start_units(listener);
      try {
        platform.wait_for_unit();
      } catch (const ProgramEnd&) {
        ended_unit_wait = true;
      }
      platform.stop_units();
      return 0;
    });
    EXPECT_EQ(status, 128 + signal_number);
    EXPECT_TRUE(ended_wait && ended_unit_wait && ended_take) << "signal " << signal_number;
    EXPECT_TRUE(closing && poll_sees_it) << "signal " << signal_number;
    sigset_t blocked;
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_FALSE(sigismember(&blocked, signal_number)) << "signal " << signal_number << " still blocked";
  }
}

// A standard error that went away must not end the program: SIGPIPE is
// ignored, and the run goes on to its own end.
TEST(SdlRun, ABrokenPipeDoesNotEndTheRun) {
  const int status = run_on_sdl("orbitweave", [&](Platform& platform) {
    ::kill(::getpid(), SIGPIPE);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return 3;
    ::close(pipe_fds[0]);
    const ssize_t written = ::write(pipe_fds[1], "x", 1);
    const int reason = errno;
    ::close(pipe_fds[1]);
    if (written != -1 || reason != EPIPE) return 4;
    return platform.closing() ? 5 : 0;
  });
  EXPECT_EQ(status, 0);
}

TEST(SdlRun, NoWaitOutlastsItsTickWhateverTheTimeOfDayDoes) {
  // The time of day as the test sets it: the steady clock plus a jump that
  // comes 20 ms into the wait.
  struct Case {
    const char* what;
    std::int64_t start_us;  // since midnight
    std::int64_t jump_us;
  };
  const std::vector<Case> cases = {
      {"set back an hour", 12 * 3600'000'000LL, -3600'000'000LL},
      {"set forward an hour", 12 * 3600'000'000LL, 3600'000'000LL},
      {"set back by less than a tick", 12 * 3600'000'000LL, -30'000},
      {"midnight passes", microseconds_per_day - 30'000, 0},
      {"set back across midnight", 10'000, -60'000'000},
  };
  for (const Case& c : cases) {
    std::uint32_t seen = 0;
    std::uint32_t after = 0;
    double waited = 0;
    run_on_sdl("orbitweave", [&](Platform& platform) {
      const auto origin = Clock::now();
      use_time_of_day(platform, [&, origin] {
        const auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - origin).count();
        std::int64_t now = c.start_us + since + (since >= 20'000 ? c.jump_us : 0);
        now %= microseconds_per_day;
        return now < 0 ? now + microseconds_per_day : now;
      });
      seen = platform.tick_count();
      platform.wait_until(wake_on_tick, seen);
      waited = seconds_since(origin);
      after = platform.tick_count();
      return 0;
    });
    EXPECT_NE(after, seen) << c.what;
    // A tick is 54.9 ms; a jump back within it may add its own length.
    EXPECT_LT(waited, 0.055 + 0.030 + 0.05) << c.what;
  }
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
