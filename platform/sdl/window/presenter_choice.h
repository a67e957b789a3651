// Picks the presenter for a new window without loading an OpenGL driver
// that would only draw on the processor.
//
//   SDL_Window* window = nullptr;
//   std::unique_ptr<Presenter> presenter;
//   if (!open_presented_window(make_window, window, presenter, error)) report(error);
//
// Where no graphics card can be reached (X11 with no DRI or NVIDIA device,
// or LIBGL_ALWAYS_SOFTWARE), the window's own surface is used from the start:
// a GL renderer made there only to learn that it is llvmpipe leaves Mesa
// loaded for the whole run (some 70 MB and 30 threads). Elsewhere a renderer
// is made, and still given up for the surface when it turns out software.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "platform/sdl/window/presenter.h"

struct SDL_Window;

namespace orbitweave {

// Makes a hidden window of the right size (null with SDL's error on failure).
using WindowMaker = std::function<SDL_Window*()>;

bool open_presented_window(const WindowMaker& make_window, SDL_Window*& window,
                           std::unique_ptr<Presenter>& presenter, std::string& error);

// The cheap look: true when OpenGL here can only run on the processor.
// `video_driver` is SDL's current one; `device_present` tells whether a
// device file exists and may be opened (a parameter, for tests).
bool opengl_runs_on_processor(const std::string& video_driver, const std::function<bool(const char*)>& device_present);

// The real `device_present`: some file matching the glob pattern may be read and written.
bool device_openable(const char* pattern);

}  // namespace orbitweave
