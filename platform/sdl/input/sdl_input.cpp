/*
 * Passes SDL key presses and typed text through the key mapper, then queues the resulting keys,
 * raises flags, or returns an action for the caller to carry out. Both paths share one mapper and
 * one KeyState.
 */
#include "platform/sdl/input/sdl_input.h"

namespace orbitweave {

namespace {

// The key mapping speaks in USB HID usages, which SDL's scan codes are.
constexpr bool same_key(SDL_Scancode scancode, int usage) { return static_cast<int>(scancode) == usage; }
// Checked at compile time because key_down gives the mapper SDL's scan code unconverted.
static_assert(same_key(SDL_SCANCODE_A, hid_a) && same_key(SDL_SCANCODE_Z, hid_z) && same_key(SDL_SCANCODE_0, hid_0));
static_assert(same_key(SDL_SCANCODE_RETURN, hid_return) && same_key(SDL_SCANCODE_SPACE, hid_space));
static_assert(same_key(SDL_SCANCODE_F1, hid_f1) && same_key(SDL_SCANCODE_F12, hid_f12));
static_assert(same_key(SDL_SCANCODE_PAUSE, hid_pause) && same_key(SDL_SCANCODE_UP, hid_up));
static_assert(same_key(SDL_SCANCODE_KP_ENTER, hid_kp_enter) && same_key(SDL_SCANCODE_KP_1, hid_kp_1));
static_assert(same_key(SDL_SCANCODE_KP_PERIOD, hid_kp_period) && same_key(SDL_SCANCODE_RALT, hid_right_alt));
static_assert(same_key(SDL_SCANCODE_NONUSBACKSLASH, hid_non_us_backslash));
static_assert(same_key(SDL_SCANCODE_LEFTBRACKET, hid_left_bracket) && same_key(SDL_SCANCODE_BACKSLASH, hid_backslash));
static_assert(same_key(SDL_SCANCODE_RIGHTBRACKET, hid_right_bracket) && same_key(SDL_SCANCODE_6, hid_1 + 5));
static_assert(same_key(SDL_SCANCODE_MINUS, hid_minus));

}  // namespace

unsigned key_modifiers(Uint16 mod) {
  unsigned modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= mod_shift;
  if (mod & KMOD_CTRL) modifiers |= mod_ctrl;
  if (mod & KMOD_LALT) modifiers |= mod_left_alt;
  // Some layouts report AltGr as KMOD_MODE, so either bit counts as right Alt.
  if (mod & (KMOD_RALT | KMOD_MODE)) modifiers |= mod_right_alt;
  if (mod & KMOD_NUM) modifiers |= mod_num_lock;
  return modifiers;
}

KeyAction SdlInput::key_down(const SDL_KeyboardEvent& key) {
  // Set before the mapping, so a press that queues nothing, or a repeat, still leaves the mark.
  keys_.key_down_mark.store(true);
  const KeyDown down =
      mapper_.key_down(key.keysym.scancode, key.keysym.sym, key_modifiers(key.keysym.mod), key.repeat != 0);
  switch (down.action) {
    case KeyAction::queue: keys_.queue.push(down.key); return KeyAction::none;
    case KeyAction::ctrl_break: keys_.break_request.store(true); return KeyAction::none;
    default: return down.action;
  }
}

bool SdlInput::text(const char* utf8) {
  bool queued = false;
  // The push stands left of ||, so it runs for every key; the other way round, the first success
  // would skip the rest.
  for (const Key& key : mapper_.text_input(utf8)) queued = keys_.queue.push(key) || queued;
  return queued;
}

}  // namespace orbitweave
