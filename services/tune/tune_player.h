// Music strings played as square-wave tones: a note queue filled by the
// program and emptied, once per time unit, by the tune timer.
//
//   TunePlayer tunes(platform);
//   tunes.play_tune("l21o3c+ef+g+>c<g+f+e-c");   // returns when all but over
//   tunes.finish_tunes();                        // at the end: let it sound out
//
// Settings (octave, length, tempo, articulation, mode) carry over between
// calls. A malformed string is FatalError 5; the notes before it still sound.
// The player never reads the keyboard: no key shortens a tune.
#pragma once

#include <string_view>

#include "platform/platform.h"
#include "services/tune/music_string.h"
#include "services/tune/note_queue.h"
#include "services/tune/tune_settings.h"

namespace orbitweave {

class TunePlayer : private NoteSink {
 public:
  explicit TunePlayer(Platform& platform);
  ~TunePlayer();
  TunePlayer(const TunePlayer&) = delete;
  TunePlayer& operator=(const TunePlayer&) = delete;

  void play_tune(std::string_view music);
  void finish_tunes();
  // The window was closed: silence at once, without waiting for the queue.
  void silence_now();

  const TuneSettings& settings() const { return settings_; }

 private:
  // Queues one note, waiting for room while the ring is full.
  void append(const QueuedNote& note) override;
  // Blocks, a time unit at a time, until `done` holds; `done` runs with units held.
  template <class Done>
  void wait_until(Done done);

  Platform& platform_;
  TuneSettings settings_;  // the program's alone: the timer never sees it
  NoteQueue queue_;
};

}  // namespace orbitweave
