/*
 * Opens one resizable window and shows RGB pictures in it by one of two routes: the window's own
 * surface, or a renderer with a streaming texture. The route is settled in open and kept in
 * use_surface_, which pixel_size and present then follow. Input goes the other way: wait_event
 * takes events from SDL's queue and translate rewrites or drops each one. The calls that work on
 * window_ need a successful open first; close undoes however much of open was done.
 */
#include "platform/sdl/canvas/rgb_canvas.h"

#include <SDL.h>

#include <algorithm>

#include "platform/sdl/window/presenter_choice.h"

namespace orbitweave {
namespace {

// Letters and digits give none here, because they arrive as typed text instead.
CanvasKey key_of(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_UP: return CanvasKey::up;
    case SDLK_DOWN: return CanvasKey::down;
    case SDLK_LEFT: return CanvasKey::left;
    case SDLK_RIGHT: return CanvasKey::right;
    case SDLK_PAGEUP: return CanvasKey::page_up;
    case SDLK_PAGEDOWN: return CanvasKey::page_down;
    case SDLK_HOME: return CanvasKey::home;
    case SDLK_END: return CanvasKey::end;
    case SDLK_TAB: return CanvasKey::tab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return CanvasKey::enter;
    case SDLK_ESCAPE: return CanvasKey::escape;
    case SDLK_BACKSPACE: return CanvasKey::backspace;
    case SDLK_F1: return CanvasKey::f1;
    case SDLK_F11: return CanvasKey::f11;
    default: return CanvasKey::none;
  }
}

// Each mask covers the left and the right key, so AltGr, where SDL reports it as right Alt, sets
// alt too.
void take_modifiers(CanvasEvent& event, SDL_Keymod mod) {
  event.shift = (mod & KMOD_SHIFT) != 0;
  event.ctrl = (mod & KMOD_CTRL) != 0;
  event.alt = (mod & KMOD_ALT) != 0;
}

// One SDL event in the canvas's words; false for those it does not pass on.
bool translate(const SDL_Event& sdl, CanvasEvent& event) {
  // Callers reuse one event, so text or modifiers of the last one must not linger.
  event = {};
  switch (sdl.type) {
    case SDL_QUIT: event.kind = CanvasEvent::Kind::quit; return true;
    case SDL_KEYDOWN:
      event.key = key_of(sdl.key.keysym.sym);
      if (event.key == CanvasKey::none) return false;
      event.kind = CanvasEvent::Kind::key;
      take_modifiers(event, static_cast<SDL_Keymod>(sdl.key.keysym.mod));
      return true;
    case SDL_TEXTINPUT:
      event.kind = CanvasEvent::Kind::text;
      event.text = sdl.text.text;
      // A text event carries no modifiers, unlike a key event, so the state is the one SDL holds
      // now.
      take_modifiers(event, SDL_GetModState());
      return true;
    case SDL_MOUSEWHEEL:
      event.kind = CanvasEvent::Kind::wheel;
      // With flipped scrolling SDL reverses the sign: a flipped y of -1 becomes 1. A purely
      // sideways scroll has y 0 and is dropped below.
      event.wheel = sdl.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -sdl.wheel.y : sdl.wheel.y;
      take_modifiers(event, SDL_GetModState());
      return event.wheel != 0;
    case SDL_WINDOWEVENT:
      // Exposed counts as resized because the picture must be shown again, so the size may be
      // unchanged.
      if (sdl.window.event != SDL_WINDOWEVENT_SIZE_CHANGED && sdl.window.event != SDL_WINDOWEVENT_EXPOSED) return false;
      event.kind = CanvasEvent::Kind::resized;
      return true;
    default: return false;
  }
}

}  // namespace

RgbCanvas::~RgbCanvas() { close(); }

bool RgbCanvas::open(const std::string& title, int width, int height, bool fullscreen, std::string& error) {
  // Must precede the video start, or SDL may put its own handlers on SIGINT and SIGTERM.
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a window: ") + SDL_GetError();
    return false;
  }
  // Set only after a successful start, so that close gives back exactly one.
  video_on_ = true;
  // Where OpenGL could only draw on the processor, the window's own surface
  // takes the picture: no GL driver is loaded at all (Mesa's llvmpipe is
  // some 70 MB and 30 threads, and its JIT deadlocks a sanitizer's slow unwinding).
  const char* driver = SDL_GetCurrentVideoDriver();
  use_surface_ = opengl_runs_on_processor(driver != nullptr ? driver : "", device_openable);
  // Has to come before the first SDL_GetWindowSurface, which may otherwise put a renderer behind
  // the surface.
  if (use_surface_) SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  // Shown only when it can take keys: a window seen sooner would lose them.
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height, flags);
  // Without a surface the renderer gets its turn.
  if (window_ != nullptr && use_surface_ && SDL_GetWindowSurface(window_) == nullptr) use_surface_ = false;
  if (window_ != nullptr && !use_surface_) {
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer_ == nullptr) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
  }
  if (window_ == nullptr || (!use_surface_ && renderer_ == nullptr)) {
    // Read before close, whose SDL calls could replace the message.
    error = std::string("cannot open a window: ") + SDL_GetError();
    close();
    return false;
  }
  SDL_SetWindowMinimumSize(window_, 320, 240);
  SDL_StartTextInput();
  SDL_ShowWindow(window_);
  return true;
}

// The texture goes before its renderer, and the renderer before its window. Cleared pointers make
// a second call do nothing, as when the destructor follows a failed open.
void RgbCanvas::close() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  if (video_on_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_on_ = false;
}

// The surface is fetched anew each time because a resize invalidates the old one; if there is
// none, the size stays 0 x 0. The last fallback counts points, which can be fewer than pixels on a
// high-DPI display.
void RgbCanvas::pixel_size(int& width, int& height) const {
  width = height = 0;
  if (use_surface_) {
    if (const SDL_Surface* surface = SDL_GetWindowSurface(window_)) {
      width = surface->w;
      height = surface->h;
    }
    return;
  }
  if (renderer_ == nullptr || SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
    SDL_GetWindowSize(window_, &width, &height);
  }
}

void RgbCanvas::present(const std::uint8_t* rgb, int width, int height) {
  if (use_surface_) {
    SDL_Surface* surface = SDL_GetWindowSurface(window_);
    if (surface == nullptr) return;
    // A picture of another size than the window's now (a resize on its way) is shown in the corner.
    const int w = std::min(width, surface->w), h = std::min(height, surface->h);
    if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return;
    // The source step stays the full width * 3 even when w is clipped: a 1280-pixel row in a
    // 1000-pixel window converts 1000 pixels but advances 3840 bytes.
    SDL_ConvertPixels(w, h, SDL_PIXELFORMAT_RGB24, rgb, width * 3, surface->format->format, surface->pixels,
                      surface->pitch);
    if (SDL_MUSTLOCK(surface)) SDL_UnlockSurface(surface);
    SDL_UpdateWindowSurface(window_);
    return;
  }
  // The texture is reused while the size holds; a failed creation leaves it null, so the next call
  // tries again.
  if (texture_ == nullptr || width != texture_width_ || height != texture_height_) {
    if (texture_ != nullptr) SDL_DestroyTexture(texture_);
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGB24, SDL_TEXTUREACCESS_STREAMING, width, height);
    texture_width_ = width;
    texture_height_ = height;
    if (texture_ == nullptr) return;
  }
  SDL_UpdateTexture(texture_, nullptr, rgb, width * 3);
  SDL_RenderClear(renderer_);
  // No rectangles are given, so a picture of an outdated size is stretched over the window, not
  // put in the corner.
  SDL_RenderCopy(renderer_, texture_, nullptr, nullptr);
  SDL_RenderPresent(renderer_);
}

// False can come before the timeout is up: if a mouse move arrives 3 ms into a 16 ms wait and
// nothing else is queued, the call returns then.
bool RgbCanvas::wait_event(CanvasEvent& event, int timeout_ms) {
  SDL_Event sdl;
  for (;;) {
    const int got = timeout_ms > 0 ? SDL_WaitEventTimeout(&sdl, timeout_ms) : SDL_PollEvent(&sdl);
    if (got == 0) return false;
    if (translate(sdl, event)) return true;
    timeout_ms = 0;  // what came was nothing to pass on: only what is already queued now
  }
}

void RgbCanvas::toggle_fullscreen() {
  SDL_SetWindowFullscreen(window_, fullscreen() ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
}

bool RgbCanvas::fullscreen() const { return (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) != 0; }

bool RgbCanvas::set_clipboard(const std::string& text) { return SDL_SetClipboardText(text.c_str()) == 0; }

void RgbCanvas::set_title(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

// The surface only borrows argb, with rows size * 4 bytes apart. SDL copies the icon, so the
// surface can be freed at once and the pixels remain the caller's.
void RgbCanvas::set_icon(const std::uint32_t* argb, int size) {
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<std::uint32_t*>(argb), size, size, 32, size * 4,
                                               0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

}  // namespace orbitweave
