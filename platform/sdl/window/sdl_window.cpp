/*
 * Keeps one window on the screen and feeds it frames. Opening starts SDL's video, has the window
 * and its presenter made, and paints once before the window becomes visible. After that both
 * present methods first bring shown_ up to date with the framebuffer, and the presenter draws from
 * that copy. Window events and full-screen switches set repaint_, which makes a frame due at once
 * and has the next present_frame cover the whole window. The title has a clock of its own:
 * title_back_at_ is set while a passing message stands there, and the event wait is cut short to
 * end it.
 */
#include "platform/sdl/window/sdl_window.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "platform/quiet_stderr.h"
#include "platform/sdl/window/presenter_choice.h"
#include "platform/sdl/window/window_messages.h"

namespace orbitweave {

namespace {

constexpr auto title_message_time = std::chrono::seconds(3);

// Why SDL's video did not start, in plain words where the cause is that no
// display was given or none answered.
std::string video_error(const WindowMessages& messages) {
  if (std::getenv("SDL_VIDEODRIVER") != nullptr) return SDL_GetError();  // a driver chosen by hand speaks for itself
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as not set.
  const bool none_set = (display == nullptr || *display == '\0') && (wayland == nullptr || *wayland == '\0');
  if (none_set) return messages.no_display("");
  if (display != nullptr && *display != '\0') return messages.no_display(display);
  return messages.no_display("WAYLAND_DISPLAY");
}

// SDL falls back on drivers that show nothing (offscreen, dummy); a window
// nobody can see is no display. SDL_VIDEODRIVER still picks any of them.
// The display libraries' own complaints (Wayland's about XDG_RUNTIME_DIR,
// for one) are kept off the terminal: the error says it in plain words.
bool start_video(const WindowSettings& settings, std::string& error) {
  // SDL tries the names of a comma-separated list in turn, so its own order is kept: x11, wayland,
  // offscreen, dummy becomes "x11,wayland".
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy") continue;
    drivers += (drivers.empty() ? "" : ",") + driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  QuietStderr quiet(true);
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) == 0) return true;
  quiet.restore();
  error = video_error(WindowMessages{settings.dutch});
  return false;
}

}  // namespace

// A trial start, undone at once. SDL counts the starts of a subsystem, so the quit here takes back
// only this one and leaves the video of an open window running.
bool SdlWindow::display_found(const WindowSettings& settings, std::string& error) {
  if (!start_video(settings, error)) return false;
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  return true;
}

bool SdlWindow::open(const std::string& title, const WindowSettings& settings, std::string& error) {
  title_ = title;
  if (!start_video(settings, error)) return false;
  // Set before anything else can fail, so that close() on the failure path below also stops the
  // video.
  video_on_ = true;
  const int scale = window_scale(settings);
  // SDL reads this hint when a texture is created, so it has to stand before the presenter is
  // made; set later, it would leave an existing texture as it was.
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A window surface, where one is used, must be the system's own (X11 shared
  // memory), not a texture of a renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  const auto make = [&] { return make_window(scale, settings.fullscreen); };
  if (!open_presented_window(make, window_, presenter_, error)) {
    close();
    return false;
  }
  set_icon(settings);
  if (settings.fullscreen) SDL_ShowCursor(SDL_DISABLE);
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh_hz_ = mode.refresh_rate;
    // 60 Hz gives 16666 microseconds and 144 Hz gives 6944; above 240 Hz the period stays at 4166.
    // A rate below 24 is still reported by refresh_hz(), but frames keep the period they had.
    if (mode.refresh_rate >= 24) frame_period_ = std::chrono::microseconds(1'000'000 / std::min(mode.refresh_rate, 240));
  }
  // The window is still hidden here. The copy is cleared and painted whole first, so that the
  // window appears with colour 0 and not with leftover contents, and so that later comparisons
  // start from what is really shown.
  shown_.fill(0);
  presenter_->resized();
  presenter_->show(shown_.data(), ScreenChanges::everything(), ShowArea::changes, nullptr);
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  repaint_ = true;
  next_frame_ = Clock::now();
  return true;
}

// The scale asked for, or the largest whole one that fits the display's
// usable area (at least 1).
int SdlWindow::window_scale(const WindowSettings& settings) {
  int fits = 1;
  SDL_Rect usable{};
  const bool known = SDL_GetDisplayUsableBounds(0, &usable) == 0;
  // The tighter direction decides: room for three screens across and two down gives 2. An area
  // smaller than one screen would give 0, hence the lower bound of 1.
  if (known) fits = std::max(1, std::min(usable.w / screen_width, usable.h / screen_height));
  if (settings.scale <= 0) return fits;
  // When the display does not tell its usable area there is nothing to hold the request against,
  // so it is taken as asked.
  if (!known || settings.scale <= fits) return settings.scale;
  if (!told_scale_) {
    std::fprintf(stderr, "%s: %s\n", title_.c_str(), WindowMessages{settings.dutch}.scale_too_large(settings.scale, fits).c_str());
    told_scale_ = true;
  }
  return fits;
}

// Made hidden, because open() paints before it shows the window. The size is in window units; with
// high DPI allowed the drawing area may have more pixels, which is why the presenters ask for its
// size themselves. The minimum size leaves room for the screen at scale 1.
SDL_Window* SdlWindow::make_window(int scale, bool fullscreen) {
  Uint32 flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE;
  if (fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_Window* window = SDL_CreateWindow(title_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                                        screen_width * scale, screen_height * scale, flags);
  if (window != nullptr) SDL_SetWindowMinimumSize(window, screen_width, screen_height);
  return window;
}

void SdlWindow::set_icon(const WindowSettings& settings) {
  const int size = settings.icon_size;
  // An icon whose pixel count does not match its size is skipped, since SDL would read size x size
  // pixels whatever the vector holds.
  if (size <= 0 || settings.icon_rgba.size() != static_cast<std::size_t>(size) * static_cast<std::size_t>(size)) return;
  // SDL copies the pixels; the surface only borrows them meanwhile.
  SDL_Surface* icon = SDL_CreateRGBSurfaceFrom(const_cast<std::uint32_t*>(settings.icon_rgba.data()), size, size, 32,
                                               size * 4, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000);
  if (icon == nullptr) return;
  SDL_SetWindowIcon(window_, icon);
  SDL_FreeSurface(icon);
}

// Leaves status_ alone, so the lasting title is still known when the message ends. A second
// message replaces the first and starts the time afresh.
void SdlWindow::show_in_title(const std::string& text) {
  SDL_SetWindowTitle(window_, text.c_str());
  title_back_at_ = Clock::now() + title_message_time;
}

void SdlWindow::restore_title_if_due() {
  if (title_back_at_ == Clock::time_point{} || Clock::now() < title_back_at_) return;
  SDL_SetWindowTitle(window_, (status_.empty() ? title_ : status_).c_str());
  title_back_at_ = Clock::time_point{};
}

void SdlWindow::set_title(const std::string& text) {
  if (text == status_) return;
  status_ = text;
  // While a message is up the new title is only remembered; restore_title_if_due() puts it in
  // place later.
  if (title_back_at_ == Clock::time_point{}) SDL_SetWindowTitle(window_, (status_.empty() ? title_ : status_).c_str());
}

// The order matters: the presenter draws into the window, so it goes before the window, and the
// video goes last. Each step clears what it released, which makes a second call do nothing.
void SdlWindow::close() {
  presenter_.reset();
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  window_ = nullptr;
  title_back_at_ = Clock::time_point{};
  status_.clear();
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
  // SDL's desktop full-screen flag consists of two bits, one of them shared with ordinary full
  // screen, so the whole mask is compared and not just tested for nonzero.
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  repaint_ = true;
}

int SdlWindow::sleep_ms(int wait_ms) const {
  if (title_back_at_ == Clock::time_point{}) return wait_ms;
  // Rounded up, so that the wait does not end just before the message is due: 0.4 ms left gives 1,
  // where rounding down would give 0 and a run of empty wakes.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(title_back_at_ - Clock::now()).count();
  const int title_ms = static_cast<int>(std::max<std::int64_t>(0, left));
  // A negative wait means no limit to SDL, so it must not go into the minimum: -1 with 2500 ms
  // left gives 2500, and 10 gives 10.
  return wait_ms < 0 ? title_ms : std::min(wait_ms, title_ms);
}

void SdlWindow::present_frame(const std::uint8_t* framebuffer) {
  const auto now = Clock::now();
  ScreenChanges changes;
  copy_changes(framebuffer, shown_.data(), changes);
  if (changes.any() || repaint_) {
    presenter_->show(shown_.data(), changes, repaint_ ? ShowArea::whole_window : ShowArea::changes, nullptr);
  }
  repaint_ = false;
  // Counting from the due time and not from now keeps the pace even: due at 100 ms, shown at 105,
  // next at about 116.7. After a long pause the sum lies in the past and now wins, so missed
  // frames are not made up in a burst.
  next_frame_ = std::max(next_frame_ + frame_period_, now);
}

// Works outside the frame clock: next_frame_ and repaint_ stay as they are, so a wanted repaint
// still comes with the next present_frame. A picture asks for a present even when nothing changed,
// because the presenter fills it while showing.
void SdlWindow::present_now(const std::uint8_t* framebuffer, WindowPicture* picture) {
  ScreenChanges changes;
  copy_changes(framebuffer, shown_.data(), changes);
  if (changes.any() || picture != nullptr) presenter_->show(shown_.data(), changes, ShowArea::changes, picture);
}

}  // namespace orbitweave
