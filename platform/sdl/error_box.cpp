/*
 * Shows SDL's error box without a parent window; SDL's 0 for success becomes true.
 */
#include "platform/sdl/error_box.h"

#include <SDL.h>

namespace orbitweave {

bool show_error_box(const std::string& title, const std::string& text) {
  return SDL_ShowSimpleMessageBox(SDL_MESSAGEBOX_ERROR, title.c_str(), text.c_str(), nullptr) == 0;
}

}  // namespace orbitweave
