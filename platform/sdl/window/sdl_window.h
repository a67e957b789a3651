// The window: SDL's video, the window itself, what the window shows (a copy
// of the framebuffer) and the presenter that shows it, at the display's
// frame rate while the program draws and not at all while it waits.
//
//   SdlWindow window;
//   if (!window.open("orbitweave", settings, error)) report(error);
//   SDL_WaitEventTimeout(&event, window.sleep_ms(-1));
//   if (window.frame_due()) window.present_frame(framebuffer);
//
// When the program is known not to draw, the machine lets it sleep longer
// than a frame (see WakeProtocol).
//
// Main thread only.
#pragma once

#include <SDL.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "platform/sdl/window/presenter.h"
#include "platform/sdl/window/screen_changes.h"
#include "platform/sdl/window/window_settings.h"

namespace orbitweave {

class SdlWindow {
 public:
  SdlWindow() = default;
  ~SdlWindow() { close(); }
  SdlWindow(const SdlWindow&) = delete;
  SdlWindow& operator=(const SdlWindow&) = delete;

  // Whether SDL's video starts on a display someone can see; when not, why.
  static bool display_found(const WindowSettings& settings, std::string& error);
  // Starts SDL's video and shows a window of the screen, all colour 0.
  bool open(const std::string& title, const WindowSettings& settings, std::string& error);
  // Closes the window and SDL's video. Harmless when not open.
  void close();
  bool is_open() const { return window_ != nullptr; }

  void window_event(const SDL_WindowEvent& event);
  void toggle_full_screen();

  using Clock = std::chrono::steady_clock;

  // The window must be shown again at once (uncovered, resized).
  bool repaint_wanted() const { return repaint_; }
  // When the next frame is due, were the program drawing.
  Clock::time_point next_frame() const { return next_frame_; }
  // How long the event wait may last (SDL_WaitEventTimeout's terms): at most
  // `wait_ms`, and no longer than the title's message is due to stay.
  int sleep_ms(int wait_ms) const;
  bool frame_due() const { return repaint_ || Clock::now() >= next_frame_; }
  // Shows what changed as this frame; the next is due a frame later.
  void present_frame(const std::uint8_t* framebuffer);
  // Shows what changed now; with `picture`, reads back what the window shows.
  void present_now(const std::uint8_t* framebuffer, WindowPicture* picture);
  // Shows `text` in the title for a few seconds, then the title again.
  void show_in_title(const std::string& text);
  // The title from now on (the program's name when empty); a message in
  // the title stays its few seconds.
  void set_title(const std::string& text);
  // Call after each wake: puts the title back when its time has come.
  void restore_title_if_due();

  // What the window shows, as colour numbers.
  const std::uint8_t* shown() const { return shown_.data(); }

  // Display refreshes per second; 60 when the display does not say.
  int refresh_hz() const { return refresh_hz_; }

 private:
  SDL_Window* make_window(int scale, bool fullscreen);
  int window_scale(const WindowSettings& settings);
  void set_icon(const WindowSettings& settings);

  bool video_on_ = false;
  SDL_Window* window_ = nullptr;
  std::unique_ptr<Presenter> presenter_;
  std::array<std::uint8_t, screen_bytes> shown_{};
  bool repaint_ = false;
  Clock::time_point next_frame_{};
  Clock::duration frame_period_ = std::chrono::microseconds(16667);
  int refresh_hz_ = 60;
  std::string title_;   // the program's name
  std::string status_;  // the title while not empty (what the run does)
  bool told_scale_ = false;  // the scale that did not fit is said once a run
  Clock::time_point title_back_at_{};  // the default: the title is the program's
};

}  // namespace orbitweave
