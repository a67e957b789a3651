// The tune player on the simulated machine, read back from the tone log.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "services/tune/tune_player.h"
#include "tests/support/fatal_error_check.h"
#include "tune/tune_test_support.h"

namespace orbitweave {
namespace {

// Plays tunes through TunePlayer on a simulated machine and compares the simulator's tone log,
// event by event, with times worked out by hand. Time is virtual, so exact equality can be asked
// for. play_tune queues the notes of a string; in the foreground it then waits until shortly
// before the last note falls silent, in the background it returns at once. finish_tunes plays out
// what is left and switches the output off. Expected lines give units relative to a chosen start,
// usually the first note, which sounds one unit after a clock tick if the output was off.
constexpr std::string_view introduction_tune = "l21o3c+ef+g+>c<g+f+e-c";
constexpr std::string_view stop_tone = "o4l12d";
// A clock tick in the simulator's time; the switch-off table below works out at 32 units to a
// tick.
constexpr std::uint64_t tick = periods_per_tick;

struct TunePlayback : ::testing::Test {
  // Time of the first tone event from `from` on: a note's start.
  std::uint64_t first_tone(std::size_t from = 0) const {
    for (std::size_t i = from; i < sim.tone_log().size(); ++i) {
      if (sim.tone_log()[i].kind == ToneEvent::Kind::tone) return sim.tone_log()[i].time;
    }
    // A function that returns a value cannot use a fatal assertion, so the failure is recorded and
    // the test goes on with time 0.
    ADD_FAILURE() << "no tone in the log";
    return 0;
  }

  // Returns only once the player has switched the units off by itself; finish_tunes would cut the
  // silent stretch short.
  void run_until_switched_off() {
    while (sim.units_running()) sim.wait_for_unit();
  }

  // Moves virtual time to `time` without any tune activity of our own.
  void idle_until(std::uint64_t time) {
    // The modifier press serves as an alarm: the wait ends when it arrives, and its mark is
    // cleared so that it does not linger after this call.
    sim.press_modifier_at(time);
    sim.wait_until(wake_on_key_down);
    sim.clear_key_down_mark();
  }

  // The simulator is declared before the player that refers to it, so it is built first and
  // destroyed last. The player still needs it when it is destroyed, to stop the units.
  SimPlatform sim;
  TunePlayer tunes{sim};
};

// Every note's start and gap, "+start tone divisor" / "+gap tone 36".
std::vector<std::string> note_lines(const std::vector<std::uint16_t>& divisors, int length, int sounding,
                                    std::size_t count) {
  // Takes notes of equal length. With length 55 and sounding 49 the first divisors 2127 and 1807
  // give +0 tone 2127, +49 tone 36, +55 tone 1807, +104 tone 36. The count may not exceed the
  // number of divisors.
  std::vector<std::string> lines;
  for (std::size_t k = 0; k < count; ++k) {
    lines.push_back(std::string("+") + std::to_string(k * length) + " tone " + std::to_string(divisors[k]));
    lines.push_back(std::string("+") + std::to_string(k * length + sounding) + " tone 36");
  }
  return lines;
}

TEST_F(TunePlayback, IntroductionTuneTimeline) {
  tunes.play_tune(introduction_tune);
  const std::uint64_t returned = sim.now();

  // The tick starts at the next clock tick, the first note one unit later.
  const std::uint64_t start = tick + units(1);
  ASSERT_EQ(first_tone(), start);
  // Eight whole notes and the sounding part of the ninth, less 10 units: 8 * 55 + 49 - 10 = 479.
  EXPECT_EQ(returned, start + units(479)) << "returned " << tone_event_line({returned, {}, 0}, start);

  const std::vector<std::uint16_t> divisors = {2127, 1807, 1595, 1427, 1129, 1427, 1595, 1903, 2259};
  std::vector<std::string> expected = {"-1 units on"};
  for (const std::string& line : note_lines(divisors, 55, 49, 9)) expected.push_back(line);
  expected.pop_back();  // the last gap is still to come
  EXPECT_EQ(tone_log_lines(sim.tone_log(), start), expected);

  EXPECT_EQ(tunes.settings().octave, 3);
  EXPECT_EQ(tunes.settings().length, 21);

  // The last gap comes at 8 * 55 + 49 = 489 and the queue is dry at 9 * 55 = 495. finish_tunes
  // switches off at that very unit, without the silent stretch that the SwitchOff cases measure.
  tunes.finish_tunes();
  for (const char* line : {"+489 tone 36", "+495 tone 36", "+495 off", "+495 units off"}) expected.push_back(line);
  EXPECT_EQ(tone_log_lines(sim.tone_log(), start), expected);
  EXPECT_FALSE(sim.units_running());
}

TEST_F(TunePlayback, StopToneTimeline) {
  tunes.play_tune(stop_tone);
  const std::uint64_t start = tick + units(1);
  // The note sounds for 85 of its 97 units, and the foreground wait ends 10 units before the gap.
  EXPECT_EQ(sim.now(), start + units(75));
  tunes.finish_tunes();
  EXPECT_EQ(tone_log_lines(sim.tone_log(), start),
            (std::vector<std::string>{"-1 units on", "+0 tone 1004", "+85 tone 36", "+97 tone 36", "+97 off",
                                      "+97 units off"}));
  EXPECT_EQ(tunes.settings().octave, 4);
  EXPECT_EQ(tunes.settings().length, 12);
}

// As the program plays them: the introduction, a while later the stop tone.
TEST_F(TunePlayback, TwoTunesAsTheProgramPlaysThem) {
  SimPlatform clocked({.start_tick = ticks_at(12, 0, 0)});
  TunePlayer player(clocked);
  player.play_tune(introduction_tune);
  EXPECT_EQ(player.settings().octave, 3);
  EXPECT_EQ(player.settings().length, 21);

  // By 3.3 seconds the tune has ended and the output has gone off by itself, so the stop tone has
  // to start afresh at a clock tick.
  clocked.press_modifier_at(SimPlatform::seconds(3.3));
  clocked.wait_until(wake_on_key_down);
  EXPECT_FALSE(clocked.units_running()) << "the output stays on long after the tune";
  // The log keeps growing across tunes; its size now marks where the second tune's events begin.
  const std::size_t second_tune = clocked.tone_log().size();
  const std::uint64_t asked = clocked.now();
  player.play_tune(stop_tone);
  EXPECT_EQ(player.settings().octave, 4);
  EXPECT_EQ(player.settings().length, 12);

  // The tick strictly after the request: a request exactly on a tick would also get the following
  // one.
  const std::uint64_t next_tick = (asked / tick + 1) * tick;
  EXPECT_EQ(tone_log_lines(clocked.tone_log(), next_tick + units(1), second_tune),
            (std::vector<std::string>{"-1 units on", "+0 tone 1004"}));
  // One unit from the tick to the note, then the 75 units of the foreground wait.
  EXPECT_EQ(clocked.now(), next_tick + units(76));

  // The clock neither gains nor loses while tunes play.
  EXPECT_EQ(clocked.tick_count(), ticks_at(12, 0, 0) + clocked.now() / tick);
  player.finish_tunes();
}

TEST_F(TunePlayback, StartsOneUnitAfterTheNextClockTickEveryTimeTheOutputWasOff) {
  idle_until(100000);  // inside tick 1
  tunes.play_tune("c");
  EXPECT_EQ(tone_log_lines(sim.tone_log(), 2 * tick), (std::vector<std::string>{"+0 units on", "+1 tone 1129"}));

  run_until_switched_off();
  const std::size_t restart = sim.tone_log().size();
  const std::uint64_t asked = sim.now() + units(3);  // off the tick, on a unit
  idle_until(asked);
  tunes.play_tune("c");
  const std::uint64_t next_tick = (asked / tick + 1) * tick;
  EXPECT_EQ(tone_log_lines(sim.tone_log(), next_tick, restart),
            (std::vector<std::string>{"+0 units on", "+1 tone 1129"}));
}

// Silent but running after the queue ran dry, then off at the second tick
// boundary: 33 to 64 units later, depending on where in a tick it ran dry.
struct SwitchOffCase {
  const char* music;
  std::uint64_t silent_units;
};

class SwitchOff : public TunePlayback, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(SwitchOff, ComesAtTheSecondTickBoundaryAfterRunningDry) {
  tunes.play_tune(GetParam().music);
  run_until_switched_off();
  const std::vector<ToneEvent>& log = sim.tone_log();
  ASSERT_GE(log.size(), 3u);
  // The log ends with three events: the silent tone written when the queue ran dry, the tone going
  // off, and the units going off.
  const ToneEvent dry = log[log.size() - 3];
  EXPECT_EQ(dry.kind, ToneEvent::Kind::tone);
  EXPECT_EQ(dry.divisor, rest_divisor);
  const std::uint64_t off_at = dry.time + units(GetParam().silent_units);
  EXPECT_EQ(off_at % tick, 0u);
  EXPECT_EQ(tone_log_lines(log, dry.time, log.size() - 2),
            (std::vector<std::string>{tone_event_line({off_at, ToneEvent::Kind::off, 0}, dry.time),
                                      tone_event_line({off_at, ToneEvent::Kind::units_off, 0}, dry.time)}));
}

// The first note starts one unit after a tick. Nine notes of 55 units end at 1 + 495 = 496; the
// next boundaries are 512 and 544, hence 48 silent units. Ending at 64, exactly on a boundary, the
// second one after it is 128, hence 64. Ending at 63, the boundaries are 64 and 96, hence 33.
INSTANTIATE_TEST_SUITE_P(Table, SwitchOff,
                         ::testing::Values(SwitchOffCase{"l21o3c+ef+g+>c<g+f+e-c", 48},  // dry in mid-tick
                                           SwitchOffCase{"t137l16c", 64},  // 1 + 63 units: dry on a boundary
                                           SwitchOffCase{"t139l16c", 33}));  // 1 + 62: dry just before one

TEST_F(TunePlayback, TuneAppendedWhileSilentStartsAtTheNextUnit) {
  tunes.play_tune("l21o3c");
  const std::uint64_t start = first_tone();
  while (sim.now() < start + units(60)) sim.wait_for_unit();  // dry at +55
  // The queue ran dry at +55 but the units stay on until +95, the second tick boundary. A tune
  // added in between need not wait for a tick: it sounds at +61, and the log has no second "units
  // on".
  ASSERT_TRUE(sim.units_running());
  tunes.play_tune("d");
  EXPECT_EQ(tone_log_lines(sim.tone_log(), start),
            (std::vector<std::string>{"-1 units on", "+0 tone 2259", "+49 tone 36", "+55 tone 36", "+61 tone 2008"}));
}

TEST_F(TunePlayback, FortyNotesPlayInOrderWaitingForRoom) {
  std::string music = "l64";
  for (int n = 1; n <= 40; ++n) {
    music += 'n';
    music += std::to_string(n);
  }
  tunes.play_tune(music);  // 18 units each: 16 sounding, 2 silent
  const std::uint64_t start = tick + units(1);
  // 39 whole notes of 18 units and the last one's 16 sounding units, less 10: 708.
  EXPECT_EQ(sim.now(), start + units(39 * 18 + 16 - 10));
  tunes.finish_tunes();

  // Note n is semitone n - 1 up from the C of 66 Hz, on the just scale of
  // octave 0 (in Hz) doubled each octave.
  const double octave_zero_hz[12] = {66.00, 70.12, 74.25, 78.37, 82.50, 88.00,
                                     93.50, 99.00, 104.50, 110.00, 116.75, 123.75};
  const std::vector<ToneEvent>& log = sim.tone_log();
  // One event for the units coming on, a start and a gap for each of the 40 notes, and three at
  // the end.
  ASSERT_EQ(log.size(), 1 + 2 * 40 + 3u);
  std::vector<std::uint16_t> divisors;
  for (int k = 0; k < 40; ++k) {
    // Starts stand at odd places in the log, each followed by its gap: note k, counted from 0, is
    // entry 1 + 2 * k.
    const std::uint16_t divisor = log[1 + 2 * k].divisor;
    const double hz = static_cast<double>(reference_clock_hz) / divisor;
    EXPECT_NEAR(hz / (octave_zero_hz[k % 12] * (1 << (k / 12))), 1.0, 1e-3) << "note " << k + 1;
    divisors.push_back(divisor);
  }
  // The divisors come from the log itself, after the check of their pitch above, so this
  // comparison is about times, gaps and order.
  std::vector<std::string> expected = {"-1 units on"};
  for (const std::string& line : note_lines(divisors, 18, 16, 40)) expected.push_back(line);
  for (const char* line : {"+720 tone 36", "+720 off", "+720 units off"}) expected.push_back(line);
  EXPECT_EQ(tone_log_lines(log, start), expected);
}

TEST_F(TunePlayback, ArticulationChainsNotesWithoutPauses) {
  tunes.play_tune("mlcmsdmnp");  // legato C 291, staccato D 146 + 145, rest 255 + 36
  tunes.finish_tunes();
  // Legato has no gap, so the D follows the C directly at +291. The staccato gap runs from 291 +
  // 146 = 437 to 582. The rest is written as tone 36 like a gap, and so is its own gap at 582 +
  // 255 = 837.
  EXPECT_EQ(tone_log_lines(sim.tone_log(), first_tone()),
            (std::vector<std::string>{"-1 units on", "+0 tone 1129", "+291 tone 1004", "+437 tone 36", "+582 tone 36",
                                      "+837 tone 36", "+873 tone 36", "+873 off", "+873 units off"}));
}

TEST_F(TunePlayback, NotesBeforeAnIllegalCharacterSoundThroughFinishTunes) {
  // The C and D are queued before the sharp after E is refused; the E itself is not. The error
  // leaves play_tune before any waiting, so the two notes sound only once finish_tunes is called.
  ASSERT_TRUE(stops_with(error_illegal_request, [&] { tunes.play_tune("cdE#f"); }));
  EXPECT_EQ(sim.now(), 0u) << "the error must not wait";
  tunes.finish_tunes();
  EXPECT_EQ(tone_log_lines(sim.tone_log(), tick + units(1)),
            (std::vector<std::string>{"-1 units on", "+0 tone 1129", "+255 tone 36", "+291 tone 1004", "+546 tone 36",
                                      "+582 tone 36", "+582 off", "+582 units off"}));
}

TEST_F(TunePlayback, BackgroundReturnsAtOnceAndAnEmptyForegroundStringWaits) {
  // With nothing queued there is nothing to wait for: time stands still and the units are not even
  // switched on.
  tunes.play_tune("");
  tunes.finish_tunes();
  EXPECT_EQ(sim.now(), 0u);
  EXPECT_TRUE(sim.tone_log().empty());

  tunes.play_tune("mbcde");
  EXPECT_EQ(sim.now(), 0u);
  tunes.play_tune("c");  // still background: the mode persists
  EXPECT_EQ(sim.now(), 0u);
  const std::uint64_t start = tick + units(1);
  tunes.play_tune("mf");  // no notes, but foreground at its end: waits for the queued ones
  // Four notes are queued by now: three whole ones of 291 units and the fourth's 255 sounding
  // units, less 10.
  EXPECT_EQ(sim.now(), start + units(3 * 291 + 255 - 10));
  tunes.finish_tunes();
  EXPECT_EQ(sim.now(), start + units(4 * 291));
}

TEST_F(TunePlayback, KeysNeitherStopNorShortenATune) {
  // A second machine without any key presses gives the return time and the log to compare with.
  SimPlatform quiet;
  TunePlayer reference(quiet);
  reference.play_tune(introduction_tune);
  const std::uint64_t reference_return = quiet.now();
  reference.finish_tunes();

  // All three presses fall inside the tune, whose foreground wait ends 480 units after the tick.
  sim.press_key_at(tick + units(100), Key{'a', 30});
  sim.press_ctrl_break_at(tick + units(200));
  sim.press_modifier_at(tick + units(300));
  tunes.play_tune(introduction_tune);
  EXPECT_EQ(sim.now(), reference_return);
  tunes.finish_tunes();
  EXPECT_EQ(sim.tone_log(), quiet.tone_log());

  // The player must leave the key and the break request for the program to collect.
  Key key;
  ASSERT_TRUE(sim.take_key(key));
  EXPECT_EQ(key.character, 'a');
  EXPECT_TRUE(sim.break_request());
}

TEST_F(TunePlayback, SilenceNowStopsAtOnceAndTheNextTuneStartsAfresh) {
  tunes.play_tune("mbcdefg");
  while (sim.now() < tick + units(11)) sim.wait_for_unit();
  // Ten units into the C the tone goes off at once, with no gap event, and the D to G behind it
  // are dropped.
  tunes.silence_now();
  EXPECT_FALSE(sim.units_running());
  EXPECT_EQ(tone_log_lines(sim.tone_log(), tick + units(1)),
            (std::vector<std::string>{"-1 units on", "+0 tone 1129", "+10 off", "+10 units off"}));

  const std::size_t restart = sim.tone_log().size();
  // The background mode set above outlives silence_now, so mf is needed to return to the
  // foreground. The first tone is the new C, 1129, and not a leftover D.
  tunes.play_tune("mfc");
  EXPECT_EQ(tone_log_lines(sim.tone_log(), first_tone(restart), restart),
            (std::vector<std::string>{"-1 units on", "+0 tone 1129"}));
}

TEST(TunePlayerLifetime, DestroyedPlayerLeavesNoUnitsRunning) {
  SimPlatform sim;
  {
    TunePlayer tunes(sim);
    // In background mode play_tune returns with the note still to be played, so the player is
    // destroyed while it has work left.
    tunes.play_tune("mbc");
    sim.wait_for_unit();
    ASSERT_TRUE(sim.units_running());
  }
  EXPECT_FALSE(sim.units_running());
}

}  // namespace
}  // namespace orbitweave
