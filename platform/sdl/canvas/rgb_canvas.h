// A resizable window that shows a picture of 8-bit RGB pixels at the
// window's own resolution (high-DPI aware: the picture is as many pixels
// as the display has, not as the window's points), and hands its input on
// in plain words: keys, typed text, the wheel, a new size, the close box.
// For window programs that draw pictures of their own (the explorer); the
// classic programs have their 640 x 480 screen (platform/sdl/window).
//
//   RgbCanvas canvas;
//   if (!canvas.open("orbitweave-explore", 1280, 800, false, error)) ...
//   int width, height;
//   canvas.pixel_size(width, height);
//   canvas.present(rgb.data(), width, height);
//   CanvasEvent event;
//   while (canvas.wait_event(event, 16)) act_on(event);   // false on timeout
//   canvas.set_clipboard("orbitweave-render --increment 721 ...");
#pragma once

#include <cstdint>
#include <string>

struct SDL_Window;
struct SDL_Renderer;
struct SDL_Texture;

namespace orbitweave {

enum class CanvasKey {
  none, up, down, left, right, page_up, page_down, home, end,
  tab, enter, escape, backspace, f1, f11,
};

struct CanvasEvent {
  enum class Kind { none, key, text, wheel, resized, quit } kind = Kind::none;
  CanvasKey key = CanvasKey::none;  // for a key going down (repeats too)
  std::string text;                 // UTF-8, for typed text
  int wheel = 0;                    // notches, away from the user positive
  bool shift = false, ctrl = false, alt = false;  // held with a key or the wheel
};

class RgbCanvas {
 public:
  RgbCanvas() = default;
  ~RgbCanvas();
  RgbCanvas(const RgbCanvas&) = delete;
  RgbCanvas& operator=(const RgbCanvas&) = delete;

  // `width` x `height` in the desktop's points; false with a reason when no
  // window can be opened (no display).
  bool open(const std::string& title, int width, int height, bool fullscreen, std::string& error);

  // The picture's size in pixels now.
  void pixel_size(int& width, int& height) const;
  // Shows `rgb` (width x height x 3, rows top down) over the whole window.
  void present(const std::uint8_t* rgb, int width, int height);

  // The next event, waiting at most timeout_ms (0: none); false when none came.
  bool wait_event(CanvasEvent& event, int timeout_ms);

  void toggle_fullscreen();
  bool fullscreen() const;
  bool set_clipboard(const std::string& text);
  void set_title(const std::string& title);
  // The window's icon: size x size pixels of 0xAARRGGBB.
  void set_icon(const std::uint32_t* argb, int size);

 private:
  void close();

  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texture_width_ = 0, texture_height_ = 0;
  bool use_surface_ = false;  // the window's own surface, no renderer
  bool video_on_ = false;
};

}  // namespace orbitweave
