// The music string reader on its own: notes out, settings changed, errors.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/program_stop.h"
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

INSTANTIATE_TEST_SUITE_P(
    Pitches, NoteOfString,
    ::testing::Values(NoteCase{"o0c", {18078, 255, 36}}, NoteCase{"o6b", {150, 255, 36}},
                      NoteCase{"o6c", {282, 255, 36}}, NoteCase{"o2a", {2711, 255, 36}},
                      NoteCase{"o6>c", {282, 255, 36}},                       // stays at 6
                      NoteCase{"o0<c", {18078, 255, 36}},                     // stays at 0
                      NoteCase{"o3>>c", {18078 >> 5, 255, 36}},               // 3 + 2 = 5
                      NoteCase{"e-", {15225 >> 4, 255, 36}},                  // D sharp
                      NoteCase{"b-", {10220 >> 4, 255, 36}},                  // A sharp
                      NoteCase{"c#", {17016 >> 4, 255, 36}}, NoteCase{"d+", {15225 >> 4, 255, 36}},
                      NoteCase{"d-", {17016 >> 4, 255, 36}}, NoteCase{"f#", {12761 >> 4, 255, 36}},
                      NoteCase{"g-", {12761 >> 4, 255, 36}}, NoteCase{"g#", {11418 >> 4, 255, 36}},
                      NoteCase{"a-", {11418 >> 4, 255, 36}}, NoteCase{"a+", {10220 >> 4, 255, 36}},
                      NoteCase{"n1", {18078, 255, 36}},       // C, octave 0
                      NoteCase{"n13", {18078 >> 1, 255, 36}}, // C, octave 1
                      NoteCase{"n84", {150, 255, 36}},        // B, octave 6
                      NoteCase{"o2n44.", {12052 >> 3, 382, 54}},  // G, octave 3, dotted
                      NoteCase{"o00000000000000000000002c", {18078 >> 2, 255, 36}}),
    [](const auto& info) { return "case" + std::to_string(info.index); });

// Blanks (space, TAB, line feed) where they may stand change nothing.
INSTANTIATE_TEST_SUITE_P(
    Blanks, NoteOfString,
    ::testing::Values(NoteCase{" c 4 . . ", {1129, 445, 63}}, NoteCase{"c\t#\n8", {17016 >> 4, 127, 18}},
                      NoteCase{"o \t\n3 c", {2259, 255, 36}}, NoteCase{"l 8 p .", {36, 190, 27}},
                      NoteCase{"n 1 .", {18078, 382, 54}}, NoteCase{"t\n255 l 64 c", {1129, 7, 1}},
                      NoteCase{",;c;,", {1129, 255, 36}}, NoteCase{"MSC", {1129, 146, 145}}),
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
