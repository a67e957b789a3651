// The music string reader on its own: notes out, settings changed, errors.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "platform/platform.h"
#include "base/program_stop.h"
#include "services/tune/music_string.h"
#include "tests/support/fatal_error_check.h"
#include "tune/tune_test_support.h"

namespace orbitweave {

namespace {

struct Collected final : NoteSink {
  void append(const QueuedNote& note) override { notes.push_back(note); }
  std::vector<QueuedNote> notes;
};

std::vector<QueuedNote> read(std::string_view music, TuneSettings& settings) {
  Collected sink;
  read_music_string(music, settings, sink);
  return sink.notes;
}

std::vector<QueuedNote> read(std::string_view music) {
  TuneSettings settings;
  return read(music, settings);
}

TEST(MusicString, IntroductionTuneGivesNineNotesAndLeavesOctave3Length21) {
  TuneSettings settings;
  const std::vector<QueuedNote> expected = {
      {2127, 49, 6}, {1807, 49, 6}, {1595, 49, 6}, {1427, 49, 6}, {1129, 49, 6},
      {1427, 49, 6}, {1595, 49, 6}, {1903, 49, 6}, {2259, 49, 6},
  };
  EXPECT_EQ(read("l21o3c+ef+g+>c<g+f+e-c", settings), expected);
  EXPECT_EQ(settings.octave, 3);
  EXPECT_EQ(settings.length, 21);

  // Settings carry over: a lone C is now octave 3, 55 units.
  EXPECT_EQ(read("c", settings), (std::vector<QueuedNote>{{2259, 49, 6}}));

  // The stop tone sets its own octave and length, in either case of letters.
  EXPECT_EQ(read("o4l12d", settings), (std::vector<QueuedNote>{{1004, 85, 12}}));
  EXPECT_EQ(settings.octave, 4);
  EXPECT_EQ(settings.length, 12);
  EXPECT_EQ(read("O4L12D", settings), (std::vector<QueuedNote>{{1004, 85, 12}}));
}

TEST(MusicString, InitialSettings) {
  const TuneSettings settings;
  EXPECT_EQ(settings.octave, 4);
  EXPECT_EQ(settings.length, 4);
  EXPECT_EQ(settings.tempo, 120);
  EXPECT_EQ(settings.whole_note_units, 1165);
  EXPECT_EQ(settings.articulation, Articulation::normal);
  EXPECT_EQ(settings.mode, TuneMode::foreground);
}

struct NoteCase {
  const char* music;  // the last note or rest of it is checked
  QueuedNote note;
};

class NoteOfString : public ::testing::TestWithParam<NoteCase> {};

TEST_P(NoteOfString, SoundsAsExpected) {
  const std::vector<QueuedNote> notes = read(GetParam().music);
  ASSERT_FALSE(notes.empty());
  EXPECT_EQ(notes.back(), GetParam().note) << "music string \"" << GetParam().music << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Durations, NoteOfString,
    ::testing::Values(NoteCase{"c", {1129, 255, 36}},                 // quarter: 291 units
                      NoteCase{"c4.", {1129, 382, 54}},               // 291 + 145
                      NoteCase{"c4..", {1129, 445, 63}},              // 508
                      NoteCase{"c4........................", {1129, 506, 72}},  // 578: halves run out
                      NoteCase{"msc4", {1129, 146, 145}},             // staccato
                      NoteCase{"mlc4", {1129, 291, 0}},               // legato
                      NoteCase{"msmnc4", {1129, 255, 36}},            // back to normal
                      NoteCase{"t32c1", {1129, 3823, 546}},           // 4369 units
                      NoteCase{"t255c64", {1129, 7, 1}},              // 8 units
                      NoteCase{"t200c", {1129, 153, 21}},             // 699 / 4 = 174
                      NoteCase{"l21c", {1129, 49, 6}},                // 55, not a power of two
                      NoteCase{"l12c", {1129, 85, 12}},               // 97
                      NoteCase{"c8d", {1004, 255, 36}},               // a note's own length is its own
                      NoteCase{"p", {36, 255, 36}},                   // rest of the default length
                      NoteCase{"p8.", {36, 190, 27}},                 // 145 + 72 = 217
                      NoteCase{"n0", {36, 255, 36}},                  // rest by number
                      NoteCase{"l8n0", {36, 127, 18}}),               // 145
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Pitches as heard: the octave-0 scale on C = 66 Hz (C sharp 70.12, D 74.25,
// D sharp 78.37, E 82.5, F 88, F sharp 93.5, G 99, G sharp 104.5, A 110,
// A sharp 116.75, B 123.75) doubled once an octave. Shifting the divisor
// truncates, so a high note may sound up to half a percent sharp; the next
// semitone is six percent away.
struct PitchCase {
  const char* music;  // the last note of it is checked
  double hz;
};

void PrintTo(const PitchCase& c, std::ostream* os) { *os << "\"" << c.music << "\""; }

class PitchOfString : public ::testing::TestWithParam<PitchCase> {};

TEST_P(PitchOfString, SoundsAtItsPitch) {
  const std::vector<QueuedNote> notes = read(GetParam().music);
  ASSERT_FALSE(notes.empty());
  const double hz = static_cast<double>(reference_clock_hz) / notes.back().divisor;
  EXPECT_NEAR(hz / GetParam().hz, 1.0, 0.005) << "sounds at " << hz << " Hz, divisor " << notes.back().divisor;
}

INSTANTIATE_TEST_SUITE_P(
    Notes, PitchOfString,
    ::testing::Values(PitchCase{"o0c", 66.00}, PitchCase{"o6b", 7954.55}, PitchCase{"o6c", 4231.14},
                      PitchCase{"o2a", 440.13},
                      PitchCase{"o6>c", 4231.14},               // stays at 6
                      PitchCase{"o0<c", 66.00},                 // stays at 0
                      PitchCase{"o3>>c", 66.00 * 32},           // 3 + 2 = 5
                      PitchCase{"e-", 78.37 * 16},              // D sharp
                      PitchCase{"b-", 116.75 * 16},             // A sharp
                      PitchCase{"c#", 70.12 * 16}, PitchCase{"d+", 78.37 * 16}, PitchCase{"d-", 70.12 * 16},
                      PitchCase{"f#", 93.5 * 16}, PitchCase{"g-", 93.5 * 16}, PitchCase{"g#", 104.5 * 16},
                      PitchCase{"a-", 104.5 * 16}, PitchCase{"a+", 116.75 * 16},
                      PitchCase{"n1", 66.00},            // C, octave 0
                      PitchCase{"n13", 66.00 * 2},       // C, octave 1
                      PitchCase{"n84", 7954.55},         // B, octave 6
                      PitchCase{"o2n44", 99.0 * 8},      // G, octave 3
                      PitchCase{"o00000000000000000000002c", 66.00 * 4}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// The exact divisors where they are known by number: the scale's ends, the
// A of octave 2, and the G below it (792.3 Hz).
TEST(MusicString, DivisorsOfTheScalesEndsAndOfA440) {
  EXPECT_EQ(read("o0c"), (std::vector<QueuedNote>{{18078, 255, 36}}));
  EXPECT_EQ(read("o6c"), (std::vector<QueuedNote>{{282, 255, 36}}));
  EXPECT_EQ(read("o6b"), (std::vector<QueuedNote>{{150, 255, 36}}));
  EXPECT_EQ(read("o2a"), (std::vector<QueuedNote>{{2711, 255, 36}}));
  EXPECT_EQ(read("o2n44."), (std::vector<QueuedNote>{{1506, 382, 54}})) << "G of octave 3, dotted, by number";
}

// Blanks (space, TAB, line feed) where they may stand change nothing: each
// string reads as the same string without them.
class BlanksInString : public ::testing::TestWithParam<std::pair<const char*, const char*>> {};

TEST_P(BlanksInString, ReadAsWithout) {
  const auto [with_blanks, without] = GetParam();
  TuneSettings settings_with, settings_without;
  EXPECT_EQ(read(with_blanks, settings_with), read(without, settings_without)) << "\"" << with_blanks << "\"";
  EXPECT_EQ(settings_with.whole_note_units, settings_without.whole_note_units);
  EXPECT_EQ(settings_with.length, settings_without.length);
  EXPECT_EQ(settings_with.octave, settings_without.octave);
}

INSTANTIATE_TEST_SUITE_P(
    Table, BlanksInString,
    ::testing::Values(std::pair{" c 4 . . ", "c4.."}, std::pair{"c\t#\n8", "c#8"}, std::pair{"o \t\n3 c", "o3c"},
                      std::pair{"l 8 p .", "l8p."}, std::pair{"n 1 .", "n1."}, std::pair{"t\n255 l 64 c", "t255l64c"},
                      std::pair{",;c;,", "c"}, std::pair{"MSC", "msc"}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MusicString, NoteByNumberLeavesTheOctaveAlone) {
  TuneSettings settings;
  read("o2n84", settings);
  EXPECT_EQ(settings.octave, 2);
}

TEST(MusicString, ModeAndArticulationPersist) {
  TuneSettings settings;
  read("mb", settings);
  EXPECT_EQ(settings.mode, TuneMode::background);
  read("Ms", settings);
  EXPECT_EQ(settings.articulation, Articulation::staccato);
  EXPECT_EQ(settings.mode, TuneMode::background);
  read("mfmL", settings);
  EXPECT_EQ(settings.mode, TuneMode::foreground);
  EXPECT_EQ(settings.articulation, Articulation::legato);
  read("t32", settings);
  EXPECT_EQ(settings.whole_note_units, 4369);
}

struct IllegalCase {
  const char* music;
  std::size_t notes_before;  // appended before the offending character
};

class IllegalString : public ::testing::TestWithParam<IllegalCase> {};

TEST_P(IllegalString, IsFatalError5AfterTheNotesBeforeIt) {
  const std::string_view music = GetParam().music;
  Collected sink;
  TuneSettings settings;
  EXPECT_TRUE(stops_with(error_illegal_request, [&] { read_music_string(music, settings, sink); }))
      << "\"" << music << "\"";
  EXPECT_EQ(sink.notes.size(), GetParam().notes_before) << "\"" << music << "\"";
}

INSTANTIATE_TEST_SUITE_P(
    Table, IllegalString,
    ::testing::Values(IllegalCase{"cdo7", 2}, IllegalCase{"o", 0}, IllegalCase{"o-1", 0}, IllegalCase{"l0", 0},
                      IllegalCase{"l65", 0}, IllegalCase{"cl", 1}, IllegalCase{"t31", 0}, IllegalCase{"t256", 0},
                      IllegalCase{"t", 0}, IllegalCase{"n85", 0}, IllegalCase{"n", 0}, IllegalCase{"ce#", 1},
                      IllegalCase{"e+", 0}, IllegalCase{"b+", 0}, IllegalCase{"b#", 0}, IllegalCase{"c-", 0},
                      IllegalCase{"f-", 0}, IllegalCase{"p0", 0}, IllegalCase{"p65", 0}, IllegalCase{"c0", 0},
                      IllegalCase{"dc65", 1}, IllegalCase{"m n", 0}, IllegalCase{"cm", 1}, IllegalCase{"mx", 0},
                      IllegalCase{"m1", 0}, IllegalCase{"c\r", 1}, IllegalCase{"\rc", 0}, IllegalCase{"cdx", 2},
                      IllegalCase{"=", 0}, IllegalCase{"o=3", 0}, IllegalCase{"c=4", 1}, IllegalCase{"h", 0},
                      IllegalCase{"#", 0}, IllegalCase{".", 0}, IllegalCase{"c+-", 1}, IllegalCase{"l65536", 0},
                      IllegalCase{"l99999999999999999999999999999999999999999999", 0},
                      IllegalCase{"o4294967300", 0}, IllegalCase{"c\x80", 1}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

TEST(MusicString, SettingsBeforeTheErrorStayChanged) {
  Collected sink;
  TuneSettings settings;
  EXPECT_THROW(read_music_string("o2l8cx", settings, sink), FatalError);
  EXPECT_EQ(sink.notes, (std::vector<QueuedNote>{{18078 >> 2, 127, 18}}));
  EXPECT_EQ(settings.octave, 2);
  EXPECT_EQ(settings.length, 8);
}

}  // namespace
}  // namespace orbitweave
