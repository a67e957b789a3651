// The tune player's persistent settings and the one record it queues per note.
//
//   TuneSettings settings;                 // octave 4, length 4, tempo 120 ...
//   settings.set_tempo(200);               // keeps whole_note_units in step
//   QueuedNote note{divisor, sounding, gap};
//
// The settings live as long as the player and are never reset: what one music
// string leaves behind is where the next one starts.
#pragma once

#include <cstdint>

namespace orbitweave {

enum class Articulation { normal, legato, staccato };
enum class TuneMode { foreground, background };

// Units of 2048 reference-clock periods in a whole note, for a tempo in
// quarter notes per minute.
constexpr int whole_note_units_at(int tempo) { return 139825 / tempo; }

struct TuneSettings {
  int octave = 4;                                  // 0 .. 6
  int length = 4;                                  // default length: 1/length of a whole note
  int tempo = 120;                                 // 32 .. 255
  int whole_note_units = whole_note_units_at(120);  // 1165
  Articulation articulation = Articulation::normal;
  TuneMode mode = TuneMode::foreground;

  void set_tempo(int new_tempo) {
    tempo = new_tempo;
    whole_note_units = whole_note_units_at(new_tempo);
  }
};

// Silence: a tone above hearing, used for rests and gaps.
inline constexpr std::uint16_t rest_divisor = 36;

// One note or rest waiting to be sounded: its divisor for `sounding` units,
// then silence for `gap` units.
struct QueuedNote {
  std::uint16_t divisor = rest_divisor;
  std::uint16_t sounding = 0;
  std::uint16_t gap = 0;

  friend bool operator==(const QueuedNote&, const QueuedNote&) = default;
};

}  // namespace orbitweave
