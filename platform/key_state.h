// What a machine's keyboard leaves for the program: the type-ahead queue and
// the two flags. The keyboard's side appends and sets, the program takes and
// clears; the flags are atomic, so the keyboard may run on another thread.
//
//   KeyState keys;
//   keys.key_down_mark = true; keys.queue.push({'a', 30});   // keyboard side
//   if (keys.holds(wake_on_key_queued | wake_on_break_request)) ...
#pragma once

#include <atomic>

#include "platform/key_queue.h"
#include "platform/platform.h"

namespace orbitweave {

struct KeyState {
  KeyQueue queue;
  std::atomic<bool> break_request{false};
  std::atomic<bool> key_down_mark{false};

  // Whether one of the key conditions in `wake` holds now; the others are ignored.
  bool holds(unsigned wake) const {
    return ((wake & wake_on_key_queued) && !queue.empty()) || ((wake & wake_on_key_down) && key_down_mark.load()) ||
           ((wake & wake_on_break_request) && break_request.load());
  }
};

}  // namespace orbitweave
