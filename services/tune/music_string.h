// Reads a music string: notes, rests and setting changes in a compact text.
//
//   struct Collect : NoteSink { void append(const QueuedNote& n) override { ... } } sink;
//   read_music_string("l21o3c+ef+g+>c<g+f+e-c", settings, sink);
//
// One pass from left to right: every note or rest goes to the sink the moment
// it has been read, and the settings change as the commands say. A malformed
// string throws FatalError 5 at the offending character; whatever came before
// it has already been appended and applied.
#pragma once

#include <cstdint>
#include <string_view>

#include "services/tune/tune_settings.h"

namespace orbitweave {

class NoteSink {
 public:
  virtual void append(const QueuedNote& note) = 0;

 protected:
  ~NoteSink() = default;
};

void read_music_string(std::string_view music, TuneSettings& settings, NoteSink& sink);

// Divisor of a semitone 0 (C) .. 11 (B) in an octave 0 .. 6.
std::uint16_t note_divisor(int semitone, int octave);

// A note of 1/length of a whole note with `dots` dots, at the settings' tempo
// and articulation.
QueuedNote timed_note(std::uint16_t divisor, int length, int dots, const TuneSettings& settings);

}  // namespace orbitweave
