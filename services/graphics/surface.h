// The 640 x 480, 16-colour screen on which text and drawing share the pixels:
// colours, clearing, the text cursor, one character into a cell, and points,
// lines and the circle. Writes go straight into the platform's pixels.
//
//   Surface surface(platform);
//   surface.set_screen_mode();                 // black, colour 15, cursor (1, 1)
//   surface.plot_point(463.13, 363.29, 11);    // rounds halves to even, clips silently
//   surface.line_to(459.04, 366.45, 3);        // from last_point
//   surface.plot_points(xs, ys, 256, 11);      // a block of them, as one by one
//   surface.locate(3, 1); surface.draw_glyph(3, 1, 'A');
//
// Rows and columns count from 1; coordinates are doubles in pixel units.
#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace orbitweave {

struct TextCursor {
  int row = 1;
  int column = 1;
  // The last write filled the bottom-right cell of the text window; the
  // scroll that the next row needs is owed to whatever is written next.
  bool pending_wrap = false;
};

struct PixelPoint {
  std::int16_t x = 320;
  std::int16_t y = 240;
};

struct ClipRect {
  int left = 0, top = 0, right = screen_width - 1, bottom = screen_height - 1;
};

struct TextWindow {
  int top = 1, left = 1, bottom = 30, right = 80;
};

struct SurfaceState {
  int colour = 15;
  TextCursor cursor;
  PixelPoint last_point;
  ClipRect clip;
  TextWindow text_window;
};

class Surface {
 public:
  explicit Surface(Platform& platform);

  void set_screen_mode();      // FatalError 5 when the platform has no such screen
  void restore_screen_mode();  // gives the screen back; harmless when not open
  bool screen_mode_set() const { return screen_mode_set_; }

  void set_colour(int colour);  // low four bits
  void clear_screen();
  void locate(int row, int column);  // FatalError 5 outside the text window
  int cursor_row() const;
  void draw_glyph(int row, int column, std::uint8_t byte);

  void plot_point(double x, double y);  // in the current colour
  void plot_point(double x, double y, int colour);
  void line_to(double x, double y, int colour);
  // The same as plot_point or line_to on each of `count` points in turn.
  void plot_points(const double* x, const double* y, int count, int colour);
  void lines_to(const double* x, const double* y, int count, int colour);
  // Where the next line_to starts, nothing drawn.
  void move_to(double x, double y) { state_.last_point = {round_coordinate(x), round_coordinate(y)}; }
  void draw_circle(double centre_x, double centre_y, double radius, int colour);

  SurfaceState& state() { return state_; }
  const SurfaceState& state() const { return state_; }
  std::uint8_t* pixels() { return pixels_; }
  const std::uint8_t* pixels() const { return pixels_; }

 private:
  // Nearest whole number, halves to even, held to [low, high]; NaN gives low.
  static int round_clamped(double v, int low, int high) {
    if (!(v > low)) return low;
    if (!(v < high)) return high;
    // Adding and taking away 1.5 * 2^52 rounds to a whole number in the
    // default rounding mode, without a call.
    return static_cast<int>((v + 0x1.8p52) - 0x1.8p52);
  }
  // Pixel coordinates live in 16 bits; anything beyond is off the screen anyway.
  static std::int16_t round_coordinate(double v) { return static_cast<std::int16_t>(round_clamped(v, -32768, 32767)); }
  void draw_line(int x1, int y1, int x2, int y2, std::uint8_t colour);

  Platform& platform_;
  std::uint8_t* pixels_;
  SurfaceState state_;
  bool screen_mode_set_ = false;
};

}  // namespace orbitweave
