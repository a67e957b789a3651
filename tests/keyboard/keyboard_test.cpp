// The keyboard and clock service on the simulated machine: what each read
// returns, where a Ctrl+Break is acted on, and how long each wait lasts in
// virtual time.
#include "services/keyboard/keyboard.h"

#include <gtest/gtest.h>

#include <cmath>
#include <iomanip>
#include <ostream>
#include <limits>
#include <string>

#include "platform/pc_keys.h"
#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/fatal_error_check.h"

namespace orbitweave {
namespace {

// Virtual time counts periods of the 1193180 Hz clock and a tick is 65536 of them, so tick
// boundaries lie at whole multiples of this.
constexpr std::uint64_t tick = periods_per_tick;

// A simulated machine with the keyboard service on it. A faulty wait ends
// the test with SimulationIdle instead of hanging it.
struct KeyboardMachine {
  // start_tick sets only the time of day; sim.now() still counts from 0. The longest wait here, 40
  // ticks or about 2.2 s, stays well under the 10 s limit.
  explicit KeyboardMachine(std::uint32_t start_tick = 0)
      : sim({.start_tick = start_tick, .time_limit = SimPlatform::seconds(10)}) {}

  // Lets virtual time run to `time`; scripted events before it happen on the way.
  void run_until(std::uint64_t time) {
    // The modifier press serves as an alarm at `time`: it wakes the wait but puts no key in the
    // queue. Earlier scripted events may wake it sooner, hence the loop, and the mark is cleared
    // each round so that only a new key going down ends the next wait.
    sim.press_modifier_at(time);
    while (sim.now() < time) {
      sim.clear_key_down_mark();
      sim.wait_until(wake_on_key_down);
    }
  }

  // Must stay ahead of keyboard, which is constructed from it: members are initialised in the
  // order they are declared.
  SimPlatform sim;
  Keyboard keyboard{sim};
};

// The machine at midnight, for most tests.
class KeyboardTest : public ::testing::Test, protected KeyboardMachine {};
using PollKey = KeyboardTest;
using WaitKeys = KeyboardTest;
using ReadKey = KeyboardTest;
using PauseSeconds = KeyboardTest;
using Arguments = KeyboardTest;
using WaitBlink = KeyboardTest;

std::string bytes(std::initializer_list<int> codes) {
  std::string text;
  for (const int c : codes) text.push_back(static_cast<char>(c));
  return text;
}

// One queued key and the form each of the three reads gives it. A key without a character polls as
// two bytes, zero and scan code, but wait_keys gives the zero alone. The pair {224, 115} is read
// as {0, 115}, while 224 with scan code 0 or 30 stays a character of its own.
struct KeyCase {
  const char* name;
  Key key;
  std::string polled;  // what poll_key returns
  char waited;         // the one character wait_keys(1) returns
  Key read;            // what the line editor's read returns
};

void PrintTo(const KeyCase& c, std::ostream* os) { *os << c.name; }

class KeyReads : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyReads, EachReadGivesItsOwnForm) {
  const KeyCase& c = GetParam();
  {
    KeyboardMachine m;
    m.sim.press_key_at(0, c.key);
    EXPECT_EQ(m.keyboard.poll_key(), c.polled);
    EXPECT_EQ(m.keyboard.poll_key(), "") << "the key was taken whole";
  }
  {
    KeyboardMachine m;
    m.sim.press_key_at(0, c.key);
    EXPECT_EQ(m.keyboard.wait_keys(1), std::string(1, c.waited));
    // For the up key this would catch scan code 72 staying in line as a second character, H.
    EXPECT_EQ(m.keyboard.poll_key(), "") << "nothing of the key is left behind";
  }
  {
    KeyboardMachine m;
    m.sim.press_key_at(0, c.key);
    const Key read = m.keyboard.read_key();
    EXPECT_EQ(read, c.read) << "read (" << int(read.character) << ", " << int(read.scan) << ")";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Keys, KeyReads,
    ::testing::Values(KeyCase{"letter", {'a', 30}, "a", 'a', {'a', 30}},
                      KeyCase{"enter", pc_keys::enter, "\r", '\r', pc_keys::enter},
                      KeyCase{"up", pc_keys::up, bytes({0, 72}), '\0', pc_keys::up},
                      KeyCase{"f12", pc_keys::f12, bytes({0, 134}), '\0', pc_keys::f12},
                      KeyCase{"cursor_block_up", {224, 72}, bytes({0, 72}), '\0', pc_keys::up},
                      KeyCase{"cursor_block_ctrl_left", {224, 115}, bytes({0, 115}), '\0', {0, 115}},
                      KeyCase{"alt_keypad_224", {224, 0}, bytes({224}), '\xe0', {224, 0}},
                      KeyCase{"alpha_on_a_letter_key", {224, 30}, bytes({224}), '\xe0', {224, 30}}),
    [](const auto& info) { return std::string(info.param.name); });

// The break is pending from the start, but poll_key acts on it only once a key is there, at 5000.
// It then drops the whole queue, not just the key it found; the second key is there to show that.
TEST_F(PollKey, EmptyQueueLeavesPendingBreakAlone) {
  sim.press_ctrl_break_at(0);
  sim.press_key_at(5000, {'a', 30});
  sim.press_key_at(5000, {'b', 48});

  // A drawing run polls on: nothing acts on the break while no key waits.
  int polls = 0;
  std::string key;
  try {
    while ((key = keyboard.poll_key()).empty()) {
      ++polls;
      ASSERT_TRUE(sim.break_request()) << "after poll " << polls;
    }
    FAIL() << "the key was returned as " << key.size() << " chars instead of ending the program";
  } catch (const ProgramEnd&) {
  }
  EXPECT_GT(polls, 100);
  EXPECT_GE(sim.now(), 5000u);
  EXPECT_FALSE(sim.break_request());
  Key left;
  EXPECT_FALSE(sim.take_key(left)) << "a key was left: " << int(left.character);
}

// The letters arrive at 1000 and 1500, so the poll loop must end between the two. The later wait
// for three keys ends at 2200, when z arrives.
TEST_F(WaitKeys, TakesKeysInOrderAndWaitsForTheMissingOnes) {
  sim.type_at(1000, "ab", 500);  // two keys typed quickly during a drawing run

  std::string key;
  while ((key = keyboard.poll_key()).empty()) {
  }
  EXPECT_EQ(key, "a");
  EXPECT_LT(sim.now(), 1500u) << "the poll stopped the run before the second key came";
  EXPECT_EQ(keyboard.wait_keys(1), "b");
  EXPECT_EQ(sim.now(), 1500u) << "the wait ends when the key arrives";

  sim.type_at(2000, "xyz", 100);
  EXPECT_EQ(keyboard.wait_keys(3), "xyz");
  EXPECT_EQ(sim.now(), 2200u);
}

TEST_F(WaitKeys, ZeroReturnsAtOnce) {
  EXPECT_EQ(keyboard.wait_keys(0), "");
  EXPECT_EQ(sim.now(), 0u);
}

TEST_F(WaitKeys, CtrlBreakWhileWaitingEndsTheProgramAtOnce) {
  sim.press_ctrl_break_at(3000);
  sim.press_key_at(4000, {'a', 30});
  EXPECT_THROW(keyboard.wait_keys(2), ProgramEnd);
  EXPECT_EQ(sim.now(), 3000u);
  EXPECT_FALSE(sim.break_request());
}

// The keys already queued could satisfy the request at once, so this fixes the order: the break is
// looked at first, and the queue is emptied with it.
TEST_F(WaitKeys, PendingBreakBeatsWaitingKeys) {
  sim.type_at(100, "ab");
  sim.press_ctrl_break_at(3000);
  run_until(4000);
  ASSERT_TRUE(sim.break_request());

  EXPECT_THROW(keyboard.wait_keys(1), ProgramEnd);
  EXPECT_FALSE(sim.break_request());
  Key left;
  EXPECT_FALSE(sim.take_key(left)) << "a key was left: " << int(left.character);
}

TEST_F(ReadKey, CtrlBreakWhileWaitingEndsTheProgram) {
  sim.press_ctrl_break_at(3000);
  EXPECT_THROW(keyboard.read_key(), ProgramEnd);
  EXPECT_EQ(sim.now(), 3000u);
}

// Virtual time from the start of the pause to its end, in whole ticks when
// the pause starts on a tick boundary.
struct PauseCase {
  double seconds;
  std::uint64_t ticks;
};

void PrintTo(const PauseCase& c, std::ostream* os) { *os << std::setprecision(17) << c.seconds << " s"; }

class PauseLength : public ::testing::TestWithParam<PauseCase>, protected KeyboardMachine {};

TEST_P(PauseLength, CountsTickChangesRoundedHalfToEven) {
  keyboard.pause_seconds(GetParam().seconds);
  EXPECT_EQ(sim.now(), GetParam().ticks * tick) << "ended after " << double(sim.now()) / tick << " ticks";
}

// The odd arguments are the doubles whose product with 18.20648193359375 is
// exactly 1.5, 2.5, 5.5 and 6.5.
INSTANTIATE_TEST_SUITE_P(Seconds, PauseLength,
                         ::testing::Values(PauseCase{1, 18}, PauseCase{0.5, 9}, PauseCase{2, 36},
                                           PauseCase{0.08238823982969878, 2}, PauseCase{0.13731373304949798, 2},
                                           PauseCase{0.3020902127088956, 6}, PauseCase{0.35701570592869475, 6}));

// The tick under way counts as soon as it ends, so this pause is 1000 periods shorter than one
// begun on a boundary.
TEST_F(PauseSeconds, StartedInsideATickEndsAtTheEighteenthBoundary) {
  run_until(1000);
  keyboard.pause_seconds(1);
  EXPECT_EQ(sim.now(), 18 * tick);
}

// A key is noticed only at a tick change: pressed 100 periods after the fifth boundary, it ends
// the pause at the sixth.
TEST_F(PauseSeconds, KeyEndsItAtTheNextTickAndStaysQueued) {
  sim.press_key_at(5 * tick + 100, {'q', 16});
  keyboard.pause_seconds(1);
  EXPECT_EQ(sim.now(), 6 * tick);
  EXPECT_EQ(keyboard.poll_key(), "q");
}

TEST_F(PauseSeconds, ShiftAloneEndsItWithNothingQueued) {
  sim.press_modifier_at(5 * tick + 100);
  keyboard.pause_seconds(1);
  EXPECT_EQ(sim.now(), 6 * tick);
  EXPECT_EQ(keyboard.poll_key(), "");
}

// The pause must look for a key that goes down after it starts; testing for a non-empty queue
// would end it early.
TEST_F(PauseSeconds, KeyBeforeThePauseDoesNotEndIt) {
  sim.press_key_at(100, {'q', 16});
  run_until(200);
  keyboard.pause_seconds(1);
  EXPECT_EQ(sim.now(), 18 * tick) << "the waiting key is not a key going down";
}

TEST_F(PauseSeconds, CtrlBreakEndsItButIsNotActedOn) {
  sim.press_ctrl_break_at(3 * tick + 7);
  EXPECT_NO_THROW(keyboard.pause_seconds(1));
  EXPECT_EQ(sim.now(), 4 * tick);
  EXPECT_TRUE(sim.break_request());
}

// 0.02 s is 0.36 of a tick and the last value exactly half of one; both round to 0, which means no
// time limit. The wait then ends at the very moment of the key press, not at a tick change.
TEST_F(PauseSeconds, NoTicksWaitsForAKeyToGoDown) {
  for (const double seconds : {0.0, 0.02, 0.027462746609899596 /* 0.5 ticks */}) {
    KeyboardMachine m;
    m.sim.press_modifier_at(40 * tick + 123);
    m.keyboard.pause_seconds(seconds);
    EXPECT_EQ(m.sim.now(), 40 * tick + 123) << seconds;
  }
}

// Five tick changes bring the count to 0 and thirteen more to 13, so the pause has to count
// changes; a target of start plus 18 is never reached.
TEST_F(PauseSeconds, RunsAcrossMidnight) {
  KeyboardMachine m(ticks_per_day - 5);
  m.keyboard.pause_seconds(1);
  EXPECT_EQ(m.sim.now(), 18 * tick);
  EXPECT_EQ(m.sim.tick_count(), 13u);
}

TEST_F(Arguments, OutOfRangeIsIllegalRequest) {
  const double inf = std::numeric_limits<double>::infinity();
  // The tiny negative would round to 0 ticks, so the range has to be checked before rounding. The
  // third value is the next double above 86400, and NaN compares false with both limits.
  for (const double seconds : {-1e-300, -1.0, 86400.00000000001, inf, -inf, std::nan("")}) {
    EXPECT_TRUE(stops_with(error_illegal_request, [&] { keyboard.pause_seconds(seconds); })) << seconds;
  }
  EXPECT_TRUE(stops_with(error_illegal_request, [&] { keyboard.wait_keys(-1); })) << "wait_keys(-1)";
  EXPECT_EQ(sim.now(), 0u) << "a refused call waits for nothing";
}

TEST(ClockSeconds, ATickIs65536PeriodsOfThe1193180HzDayClock) {
  EXPECT_EQ(seconds_per_tick, 0.05492549321979919);
  EXPECT_EQ(ticks_per_second, 18.20648193359375);
  EXPECT_EQ(ticks_per_day, 1573040u) << "86400 s at 1193180 / 65536 ticks a second";
}

TEST(ClockSeconds, StepsInWholeTicksAndFallsBackAtMidnight) {
  // 23:59:59 is tick 1573021: 86399 x 1193180 / 65536 = 1573021.9
  KeyboardMachine m(ticks_at(23, 59, 59));
  EXPECT_EQ(m.sim.tick_count(), 1573021u);
  auto seconds_of_tick = [](double tick_count) { return tick_count * 65536 / 1193180; };
  const double first = m.keyboard.clock_seconds();
  EXPECT_DOUBLE_EQ(first, seconds_of_tick(1573021));
  m.run_until(tick - 1);
  EXPECT_EQ(m.keyboard.clock_seconds(), first) << "two readings within one tick";
  m.run_until(tick);
  EXPECT_DOUBLE_EQ(m.keyboard.clock_seconds(), seconds_of_tick(1573022));

  // 1573021 + 18 is 1573039, one below ticks_per_day; the tick after it is 0.
  m.run_until(18 * tick);
  EXPECT_NEAR(m.keyboard.clock_seconds(), 86399.9429289797, 1e-9) << "the day's last tick";
  const double before = m.keyboard.clock_seconds();
  m.run_until(19 * tick);
  EXPECT_EQ(m.keyboard.clock_seconds(), 0.0);
  EXPECT_LT(m.keyboard.clock_seconds(), before);
}

// The wait ends at the first tick where the clock has moved at least 0.5 s: 9 ticks are 0.494 s
// and 10 are 0.549 s. pause_seconds(0.5) rounds instead and takes 9.
TEST_F(WaitBlink, HalfASecondIsTenTicks) {
  keyboard.wait_blink(keyboard.clock_seconds(), 0.5);
  EXPECT_EQ(sim.now(), 10 * tick);

  run_until(10 * tick + 30000);
  keyboard.wait_blink(keyboard.clock_seconds(), 0.5);
  EXPECT_EQ(sim.now(), 20 * tick) << "a mark read inside a tick counts from its start";
}

// The clock drops to 0 during each of these waits, at the latest on the tick that should end it. A
// plain difference from the mark would turn negative there and the wait would go on.
TEST_F(WaitBlink, AcrossMidnightStillTenTicks) {
  for (std::uint32_t before_midnight = 1; before_midnight <= 10; ++before_midnight) {
    KeyboardMachine m(ticks_per_day - before_midnight);
    m.keyboard.wait_blink(m.keyboard.clock_seconds(), 0.5);
    EXPECT_EQ(m.sim.now(), 10 * tick) << before_midnight << " ticks before midnight";
  }
}

// Unlike pause_seconds, this wait is not cut short by a key or a break, and both are still there
// afterwards.
TEST_F(WaitBlink, DoesNotTouchKeysOrBreak) {
  sim.press_key_at(100, {'k', 37});
  sim.press_ctrl_break_at(200);
  EXPECT_NO_THROW(keyboard.wait_blink(keyboard.clock_seconds(), 0.5));
  EXPECT_EQ(sim.now(), 10 * tick);
  EXPECT_TRUE(sim.break_request());
  EXPECT_THROW(keyboard.poll_key(), ProgramEnd) << "the next poll finds the key and the break";
}

}  // namespace
}  // namespace orbitweave
