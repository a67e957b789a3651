#include "platform/sdl/window/presenter_choice.h"

#include <SDL.h>
#include <glob.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>

#include "platform/sdl/window/surface_presenter.h"
#include "platform/sdl/window/texture_presenter.h"

namespace orbitweave {

bool device_openable(const char* pattern) {
  glob_t found{};
  bool any = false;
  if (::glob(pattern, 0, nullptr, &found) == 0) {
    for (std::size_t i = 0; i < found.gl_pathc && !any; ++i) any = ::access(found.gl_pathv[i], R_OK | W_OK) == 0;
  }
  ::globfree(&found);
  return any;
}

bool opengl_runs_on_processor(const std::string& video_driver, const std::function<bool(const char*)>& device_present) {
  // Only X11 gives a window a surface of its own; a render driver chosen by
  // hand is taken at its word (the renderer's own answer still counts).
  if (video_driver != "x11") return false;
  if (SDL_GetHint(SDL_HINT_RENDER_DRIVER) != nullptr) return false;
  const char* software = std::getenv("LIBGL_ALWAYS_SOFTWARE");
  if (software != nullptr && *software != '\0' && std::strcmp(software, "0") != 0) return true;
  // Mesa's hardware drivers need a DRI device; NVIDIA's own driver its device.
  return !device_present("/dev/dri/renderD*") && !device_present("/dev/dri/card*") && !device_present("/dev/nvidiactl");
}

bool open_presented_window(const WindowMaker& make_window, SDL_Window*& window,
                           std::unique_ptr<Presenter>& presenter, std::string& error) {
  auto fail = [&] {
    error = SDL_GetError();
    presenter.reset();
    if (window != nullptr) SDL_DestroyWindow(window);
    window = nullptr;
    return false;
  };
  auto surface_on_new_window = [&] {
    window = make_window();
    if (window != nullptr) presenter = SurfacePresenter::create(window);
  };
  const char* driver = SDL_GetCurrentVideoDriver();
  if (opengl_runs_on_processor(driver != nullptr ? driver : "", device_openable)) {
    surface_on_new_window();
    if (window == nullptr) return fail();
    if (presenter != nullptr) return true;
  } else {
    window = make_window();
    if (window == nullptr) return fail();
  }
  // A renderer; without a graphics card it would draw the whole window at
  // every change (a blinking line then costs several per cent of a core).
  auto texture = TexturePresenter::create(window, error);
  if (texture == nullptr) return fail();
  if (!texture->renders_in_software()) {
    presenter = std::move(texture);
    return true;
  }
  // On a fresh window: the renderer may have made this one OpenGL's.
  texture.reset();
  SDL_DestroyWindow(window);
  surface_on_new_window();
  if (window == nullptr) return fail();
  if (presenter != nullptr) return true;
  // No surface to draw into after all: back to a renderer, software or not.
  SDL_DestroyWindow(window);
  window = make_window();
  if (window == nullptr) return fail();
  texture = TexturePresenter::create(window, error);
  if (texture == nullptr) return fail();
  presenter = std::move(texture);
  return true;
}

}  // namespace orbitweave
