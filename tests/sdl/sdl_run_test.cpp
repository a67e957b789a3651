// The SDL platform without a window: no display, the clock and its waits
// whatever the time of day does, and the signals that end the program.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/program_stop.h"
#include "platform/sdl/day_clock.h"
#include "platform/sdl/sdl_platform.h"
#include "platform/sdl/sdl_test_hooks.h"
#include "sdl_run_checks.h"

namespace orbitweave {
namespace {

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
  // The text is copied because setenv and unsetenv may invalidate what getenv returned; afterwards
  // `was` is only compared with null.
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
    // The error is caught inside the program, so the run must still hand back the program's own 7.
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
  // The environment belongs to the whole process, so later tests would otherwise inherit the last
  // case's display.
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
    // Starting right after a tick boundary makes the next wait nearly a full tick; from the middle
    // of one it could fall below the 40 ms checked at the end.
    platform.wait_until(wake_on_tick, platform.tick_count());  // onto a tick boundary
    before = platform.tick_count();
    const auto start = Clock::now();
    platform.wait_until(wake_on_tick, before);
    waited = seconds_since(start);
    after = platform.tick_count();
    platform.wait_until(wake_on_tick, before);  // a level: it already holds
    return 0;
  });
  // The count starts again at midnight: after ticks_per_day - 1 comes 0.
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
    // Two waits well within a tick and one of nearly a whole tick, so waking on ticks alone would
    // be too coarse.
    for (std::uint64_t wait_ns : {1'000'000ull, 16'666'667ull, 50'000'000ull}) {
      const std::uint64_t deadline = platform.steady_ns() + wait_ns;
      platform.wait_until(wake_on_deadline | wake_on_key_queued, 0, deadline);
      // The subtraction is unsigned: waking 1 ns early would give 2^64 - 1 ns, a huge lateness
      // that the upper bound catches.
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
  // The first of these waits returns at once and the second lasts a tick at most, about 55 ms,
  // which leaves ample slack below 200 ms.
  EXPECT_LT(after - before, 200'000'000u);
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
        // No deadline or tick is asked for, so without a key only the signal can end this wait.
        platform.wait_until(wake_on_key_queued);
      } catch (const ProgramEnd&) {
        ended_wait = true;
      }
      closing = platform.closing();
      // Answers true though no key was pressed, so a program that polls first goes on to take_key,
      // which throws.
      poll_sees_it = platform.key_waiting();
      Key key;
      try {
        platform.take_key(key);
      } catch (const ProgramEnd&) {
        ended_take = true;
      }
      CountingListener listener(platform);
      // With units off wait_for_unit simply returns, so they must be running to show that the
      // signal ends this wait too.
      platform.start_units(listener);
      try {
        platform.wait_for_unit();
      } catch (const ProgramEnd&) {
        ended_unit_wait = true;
      }
      platform.stop_units();
      return 0;
    });
    // The signal overrides the 0 the program returned: SIGTERM, number 15, gives 143.
    EXPECT_EQ(status, 128 + signal_number);
    EXPECT_TRUE(ended_wait && ended_unit_wait && ended_take) << "signal " << signal_number;
    EXPECT_TRUE(closing && poll_sees_it) << "signal " << signal_number;
    sigset_t blocked;
    // With a null new set the call changes nothing and only reads the calling thread's mask.
    pthread_sigmask(SIG_BLOCK, nullptr, &blocked);
    EXPECT_FALSE(sigismember(&blocked, signal_number)) << "signal " << signal_number << " still blocked";
  }
}

// A standard error that went away must not end the program: SIGPIPE is
// ignored, and the run goes on to its own end.
TEST(SdlRun, ABrokenPipeDoesNotEndTheRun) {
  // The results 3, 4 and 5 tell which step went wrong: no pipe, a write that did not fail with
  // EPIPE, or a run that is closing.
  const int status = run_on_sdl("orbitweave", [&](Platform& platform) {
    ::kill(::getpid(), SIGPIPE);
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0) return 3;
    ::close(pipe_fds[0]);
    // The read end is closed, so this write raises SIGPIPE; with the signal ignored it returns -1
    // and sets EPIPE.
    const ssize_t written = ::write(pipe_fds[1], "x", 1);
    // Saved before close, which may change errno.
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
      // Set before the first tick_count, so that `seen` and the wait both go by the test's time of
      // day.
      use_time_of_day(platform, [&, origin] {
        const auto since = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - origin).count();
        // Brought back into one day below. For "set back across midnight" at 20 ms: 10,000 +
        // 20,000 - 60,000,000 = -59,970,000; % keeps the sign, so a day is added, giving
        // 86,340,030,000.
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
    // Only a different tick is asked for, not a later one: after a jump back of an hour the new
    // count is lower.
    EXPECT_NE(after, seen) << c.what;
    // A tick is 54.9 ms; a jump back within it may add its own length.
    EXPECT_LT(waited, 0.055 + 0.030 + 0.05) << c.what;
  }
}

}  // namespace
}  // namespace orbitweave
