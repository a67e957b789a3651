// Music strings played as square-wave tones: a note queue filled by the
// program and emptied, once per time unit, by the tune timer.
//
//   TunePlayer tunes(platform);
//   tunes.play_tune("l21o3c+ef+g+>c<g+f+e-c");   // returns when all but over
//   tunes.finish_tunes();                        // at the end: let it sound out
//
// Settings (octave, length, tempo, articulation, mode) carry over between
// calls. A malformed string is FatalError 5; the notes before it still sound.
#pragma once

#include <string_view>

#include "platform/platform.h"

namespace orbitweave {

class TunePlayer {
 public:
  explicit TunePlayer(Platform& platform);
  ~TunePlayer();
  TunePlayer(const TunePlayer&) = delete;
  TunePlayer& operator=(const TunePlayer&) = delete;

  void play_tune(std::string_view music);
  void finish_tunes();
  // The window was closed: silence at once, without waiting for the queue.
  void silence_now();
};

}  // namespace orbitweave
