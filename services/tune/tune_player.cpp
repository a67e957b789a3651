#include "services/tune/tune_player.h"

namespace orbitweave {

TunePlayer::TunePlayer(Platform& platform) : platform_(platform), queue_(platform) {}

// The platform must not call a queue that is gone.
TunePlayer::~TunePlayer() { silence_now(); }

template <class Done>
void TunePlayer::wait_until(Done done) {
  for (;;) {
    {
      UnitHold hold(platform_);
      if (done()) return;
    }
    platform_.wait_for_unit();
  }
}

void TunePlayer::play_tune(std::string_view music) {
  read_music_string(music, settings_, *this);
  if (settings_.mode == TuneMode::background) return;
  wait_until([this] { return queue_.all_but_over(); });
}

void TunePlayer::finish_tunes() {
  wait_until([this] {
    if (!queue_.all_sounded()) return false;
    queue_.switch_off();
    return true;
  });
}

void TunePlayer::silence_now() {
  UnitHold hold(platform_);
  queue_.switch_off();
}

void TunePlayer::append(const QueuedNote& note) {
  bool starting = false;
  wait_until([&] {
    if (queue_.full()) return false;
    starting = queue_.push(note);
    return true;
  });
  if (!starting) return;
  // Outside the hold: starting the tick may take the platform's timer lock.
  try {
    platform_.start_units(queue_);
  } catch (...) {
    silence_now();
    throw;
  }
}

}  // namespace orbitweave
