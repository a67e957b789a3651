/*
 * Opens SDL's window and brings the program's framebuffer onto it. shown_ keeps the picture last
 * handed to the presenter; copy_changes updates it and finds what differs, so an unchanged frame
 * is not drawn again. Window events set repaint_, which makes the next present_if_due draw
 * regardless. The presenter exists only after a successful open().
 */
#include "platform/sdl/sdl_window.h"

#include <algorithm>

#include "platform/sdl/presenter_choice.h"

namespace orbitweave {

bool SdlWindow::open(const std::string& title, std::string& error) {
  title_ = title;
  // SDL falls back on drivers that show nothing (offscreen, dummy); a window
  // nobody can see is no display. SDL_VIDEODRIVER still picks any of them.
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy") continue;
    drivers += (drivers.empty() ? "" : ",") + driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  // Set once the subsystem is up, so that close(), also on the failure path below, gives it back
  // exactly once.
  video_on_ = true;
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    // Whole multiples only: room for 3.4 screens across and 2.7 down gives 2. A display smaller
    // than one screen would give 0, hence the floor of 1.
    scale = std::max(1, std::min(usable.w / screen_width, usable.h / screen_height));
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A window surface, where one is used, must be the system's own (X11 shared
  // memory), not a texture of a renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  if (!open_presented_window([&] { return make_window(scale); }, window_, presenter_, error)) {
    close();
    return false;
  }
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_hz_ = mode.refresh_rate;
    // 60 Hz gives 16666 microseconds; 360 Hz is held to 240, so 4166. Below 24 Hz the period stays
    // as it was.
    if (mode.refresh_rate >= 24) frame_period_ = std::chrono::microseconds(1'000'000 / std::min(mode.refresh_rate, 240));
  }
  // The window is still hidden: it gets a first picture before it is shown.
  shown_.fill(0);
  presenter_->resized();
  presenter_->show(shown_.data(), ScreenChanges::everything(), false, nullptr);
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  repaint_ = true;
  next_frame_ = Clock::now();
  return true;
}

SDL_Window* SdlWindow::make_window(int scale) {
  SDL_Window* window =
      SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_width * scale,
                       screen_height * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (window != nullptr) SDL_SetWindowMinimumSize(window, screen_width, screen_height);
  return window;
}

void SdlWindow::close() {
  // The presenter goes before the window it draws on.
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  if (video_on_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_on_ = false;
}

void SdlWindow::window_event(const SDL_WindowEvent& event) {
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED: presenter_->resized(); [[fallthrough]];
    case SDL_WINDOWEVENT_EXPOSED:
    case SDL_WINDOWEVENT_SHOWN:
    case SDL_WINDOWEVENT_RESTORED: repaint_ = true; break;
    default: break;
  }
}

void SdlWindow::toggle_full_screen() {
  // The desktop flag includes the plain full-screen bit, so all its bits are compared.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  repaint_ = true;
}

int SdlWindow::sleep_ms(WakeProtocol& protocol) { return protocol.sleep_ms(repaint_, next_frame_); }

void SdlWindow::present_if_due(const std::uint8_t* framebuffer, WakeProtocol& protocol) {
  const auto now = Clock::now();
  if (!repaint_ && now < next_frame_) return;
  const WakeProtocol::Look look = protocol.look();
  ScreenChanges changes;
  copy_changes(framebuffer, shown_.data(), changes);
  protocol.checked(look);
  if (changes.any() || repaint_) presenter_->show(shown_.data(), changes, repaint_, nullptr);
  repaint_ = false;
  // Keeps a steady beat without catching up on missed frames. With a 16 ms period and a frame due
  // at 100, drawing at 103 makes the next due at 116, but drawing at 150 makes it 150.
  next_frame_ = std::max(next_frame_ + frame_period_, now);
}

// Leaves repaint_ and next_frame_ alone, so a repaint still owed stays due. A wanted picture
// forces a show even when nothing changed.
void SdlWindow::present_now(const std::uint8_t* framebuffer, WindowPicture* picture) {
  ScreenChanges changes;
  copy_changes(framebuffer, shown_.data(), changes);
  if (changes.any() || picture != nullptr) presenter_->show(shown_.data(), changes, false, picture);
}

}  // namespace orbitweave
