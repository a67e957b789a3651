/*
 * Turns a music string into timed notes and rests, handed to the caller's sink in the order they
 * are read. One pass goes through the string command by command: some commands change the caller's
 * settings, while notes and rests combine those settings with their own length and dots. A setting
 * therefore acts only on what follows it. An unknown command or a number out of range throws
 * FatalError, and by then the earlier notes and settings have already been passed on.
 */
#include "services/tune/music_string.h"

#include <array>

#include "base/program_stop.h"

namespace orbitweave {

namespace {

// Octave-0 divisors of C .. B: a just scale on C = 66 Hz, not equal-tempered.
constexpr std::array<std::uint16_t, 12> octave_zero_divisors = {
    18078, 17016, 16070, 15225, 14463, 13559, 12761, 12052, 11418, 10847, 10220, 9642,
};

// Semitones of the letters A .. G.
constexpr std::array<int, 7> letter_semitones = {9, 11, 0, 2, 4, 5, 7};

constexpr int highest_octave = 6;

// Anything above this reads as out of range, however many digits follow.
constexpr unsigned number_ceiling = 65536;

// Past this many dots a note grows no longer, since the added half is 0.
constexpr int max_counted_dots = 64;

[[noreturn]] void illegal() { throw FatalError(error_illegal_request); }

// pos_ only moves forward, and each reading step leaves it on the first character it did not take.
class MusicReader {
 public:
  MusicReader(std::string_view music, TuneSettings& settings, NoteSink& sink)
      : music_(music), settings_(settings), sink_(sink) {}

  void read_all() {
    for (;;) {
      skip_blanks();
      if (at_end()) return;
      read_command(upper(music_[pos_++]));
    }
  }

 private:
  void read_command(char command) {
    switch (command) {
      case ',':
      case ';':
        return;
      case 'A':
      case 'B':
      case 'C':
      case 'D':
      case 'E':
      case 'F':
      case 'G':
        return read_note(command);
      case 'O':
        settings_.octave = required_number(0, highest_octave);
        return;
      case '>':
        // Stepping past either end of the octave range is ignored, whereas O with 7 throws.
        if (settings_.octave < highest_octave) ++settings_.octave;
        return;
      case '<':
        if (settings_.octave > 0) --settings_.octave;
        return;
      case 'L':
        settings_.length = required_number(1, 64);
        return;
      case 'T':
        settings_.set_tempo(required_number(32, 255));
        return;
      case 'P': {
        // Read into locals because both steps move pos_: the length must come before the dots, and
        // call arguments have no fixed order of evaluation.
        const int length = optional_length();
        const int dots = read_dots();
        sink_.append(timed_note(rest_divisor, length, dots, settings_));
        return;
      }
      case 'N': {
        const int number = required_number(0, 84);
        const int dots = read_dots();
        // Number 1 is C of octave 0 and 84 is B of octave 6, as 83 % 12 = 11 and 83 / 12 = 6. The
        // current octave plays no part.
        const std::uint16_t divisor = number == 0 ? rest_divisor : note_divisor((number - 1) % 12, (number - 1) / 12);
        sink_.append(timed_note(divisor, settings_.length, dots, settings_));
        return;
      }
      case 'M':
        return read_mode_letter();
      default:
        // "X" and "=" would refer to program variables, which plain text cannot name.
        illegal();
    }
  }

  void read_note(char letter) {
    int semitone = letter_semitones[static_cast<std::size_t>(letter - 'A')];
    skip_blanks();
    if (!at_end()) {
      const char accidental = music_[pos_];
      if (accidental == '#' || accidental == '+') {
        // Keeps semitone within the table's 0 to 11: B sharp would give 12, and C flat -1.
        if (letter == 'E' || letter == 'B') illegal();
        ++semitone;
        ++pos_;
      } else if (accidental == '-') {
        if (letter == 'C' || letter == 'F') illegal();
        --semitone;
        ++pos_;
      }
    }
    const int length = optional_length();
    const int dots = read_dots();
    sink_.append(timed_note(note_divisor(semitone, settings_.octave), length, dots, settings_));
  }

  // The letter must follow at once: no blank, no end.
  void read_mode_letter() {
    if (at_end()) illegal();
    switch (upper(music_[pos_++])) {
      case 'F':
        settings_.mode = TuneMode::foreground;
        return;
      case 'B':
        settings_.mode = TuneMode::background;
        return;
      case 'N':
        settings_.articulation = Articulation::normal;
        return;
      case 'L':
        settings_.articulation = Articulation::legato;
        return;
      case 'S':
        settings_.articulation = Articulation::staccato;
        return;
      default:
        illegal();
    }
  }

  int required_number(int low, int high) {
    skip_blanks();
    if (!digit_here()) illegal();
    return in_range(read_digits(), low, high);
  }

  // A note's or rest's own length; the default length when none is given.
  int optional_length() {
    skip_blanks();
    if (!digit_here()) return settings_.length;
    return in_range(read_digits(), 1, 64);
  }

  int read_dots() {
    int dots = 0;
    for (;;) {
      skip_blanks();
      if (at_end() || music_[pos_] != '.') return dots;
      ++pos_;
      // Dots past the cap are still consumed; otherwise the next one would be read as a command
      // and throw.
      if (dots < max_counted_dots) ++dots;
    }
  }

  unsigned read_digits() {
    unsigned value = 0;
    while (digit_here()) {
      value = value * 10 + static_cast<unsigned>(music_[pos_++] - '0');
      // Clamping at each digit keeps a long number from wrapping round into the valid range.
      if (value > number_ceiling) value = number_ceiling;
    }
    return value;
  }

  static int in_range(unsigned value, int low, int high) {
    if (value < static_cast<unsigned>(low) || value > static_cast<unsigned>(high)) illegal();
    return static_cast<int>(value);
  }

  // Space, TAB and line feed; a carriage return is not a blank.
  void skip_blanks() {
    while (!at_end() && (music_[pos_] == ' ' || music_[pos_] == '\t' || music_[pos_] == '\n')) ++pos_;
  }

  bool at_end() const { return pos_ >= music_.size(); }
  bool digit_here() const { return !at_end() && music_[pos_] >= '0' && music_[pos_] <= '9'; }
  static char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

  std::string_view music_;
  std::size_t pos_ = 0;
  TuneSettings& settings_;
  NoteSink& sink_;
};

}  // namespace

void read_music_string(std::string_view music, TuneSettings& settings, NoteSink& sink) {
  MusicReader(music, settings, sink).read_all();
}

std::uint16_t note_divisor(int semitone, int octave) {
  // Each octave up halves the divisor and drops the fraction: A in octave 3 is 10847 >> 3 = 1355.
  return static_cast<std::uint16_t>(octave_zero_divisors[static_cast<std::size_t>(semitone)] >> octave);
}

QueuedNote timed_note(std::uint16_t divisor, int length, int dots, const TuneSettings& settings) {
  // length must not be 0; lengths read from the string are checked to lie in 1 to 64.
  unsigned duration = static_cast<unsigned>(settings.whole_note_units / length);
  unsigned half = duration;
  // Each dot adds half of the previous addition: 100 units with two dots become 100 + 50 + 25 =
  // 175.
  for (int i = 0; i < dots && half > 0; ++i) {
    half /= 2;
    duration += half;
  }
  unsigned gap = 0;
  // The gap is taken out of the duration, so articulation leaves the rhythm unchanged: 100 units
  // split into 88 and a gap of 12 for normal, 50 and 50 for staccato, and no gap for legato.
  if (settings.articulation == Articulation::normal) gap = duration >> 3;
  if (settings.articulation == Articulation::staccato) gap = duration >> 1;
  return {divisor, static_cast<std::uint16_t>(duration - gap), static_cast<std::uint16_t>(gap)};
}

}  // namespace orbitweave
