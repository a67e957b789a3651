// The window's keyboard events turned into the program's key queue and
// flags; what belongs to the window itself (full screen, screenshot) is
// handed back to the caller.
//
//   SdlInput input(keys);   // a KeyState
//   case SDL_KEYDOWN:   if (input.key_down(event.key) == KeyAction::print_screen) save();
//   case SDL_TEXTINPUT: input.text(event.text.text);
//   ... then wake the program's waits.
//
// Main thread only; the queue and the flags are the program's to take and clear.
#pragma once

#include <SDL.h>

#include "platform/key_state.h"
#include "platform/keys/key_mapping.h"

namespace orbitweave {

class SdlInput {
 public:
  explicit SdlInput(KeyState& keys) : keys_(keys) {}

  // Sets key_down_mark, queues the key or sets break_request. Returns the
  // window's own actions (toggle_full_screen, print_screen), else none.
  KeyAction key_down(const SDL_KeyboardEvent& key);
  // Queues the text the layout typed; true when anything was queued.
  bool text(const char* utf8);

 private:
  KeyState& keys_;
  KeyMapper mapper_;
};

// SDL's modifier state in the mapping's terms.
unsigned key_modifiers(Uint16 mod);

}  // namespace orbitweave
