// The window's keyboard events turned into the program's key queue and
// flags; what belongs to the window itself (full screen, screenshot) is
// handed back to the caller.
//
//   SdlInput input(keys, break_request, key_down_mark);
//   case SDL_KEYDOWN:   if (input.key_down(event.key) == KeyAction::print_screen) save();
//   case SDL_TEXTINPUT: input.text(event.text.text);
//   ... then wake the program's waits.
//
// Main thread only; the queue and the flags are the program's to take and clear.
#pragma once

#include <SDL.h>

#include <atomic>

#include "platform/key_queue.h"
#include "platform/sdl/input/key_mapping.h"

namespace orbitweave {

class SdlInput {
 public:
  SdlInput(KeyQueue& keys, std::atomic<bool>& break_request, std::atomic<bool>& key_down_mark)
      : keys_(keys), break_request_(break_request), key_down_mark_(key_down_mark) {}

  // Sets key_down_mark, queues the key or sets break_request. Returns the
  // window's own actions (toggle_full_screen, print_screen), else none.
  KeyAction key_down(const SDL_KeyboardEvent& key);
  // Queues the text the layout typed; true when anything was queued.
  bool text(const char* utf8);

 private:
  KeyQueue& keys_;
  std::atomic<bool>& break_request_;
  std::atomic<bool>& key_down_mark_;
  KeyMapper mapper_;
};

// SDL's modifier state in the mapping's terms.
unsigned key_modifiers(Uint16 mod);

}  // namespace orbitweave
