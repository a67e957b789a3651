// What the page's script calls: keys, and the screen as a PNG.
#include <emscripten.h>

#include <vector>

#include "platform/web/stored_png.h"
#include "platform/web/web_platform.h"

using orbitweave::web_platform;

extern "C" {

EMSCRIPTEN_KEEPALIVE int orbitweave_key_down(int usage, int keycode, unsigned modifiers, int repeat,
                                             const char* text) {
  return static_cast<int>(web_platform().key_down(usage, keycode, modifiers, repeat != 0, text));
}

// The PNG stays until the next call; the page copies it out at once.
EMSCRIPTEN_KEEPALIVE const std::uint8_t* orbitweave_screen_png(int* size) {
  static std::vector<std::uint8_t> png;
  png = orbitweave::stored_screen_png(web_platform().pixels(), web_platform().picture_recipe());
  *size = static_cast<int>(png.size());
  return png.data();
}

}  // extern "C"
