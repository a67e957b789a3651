#include "services/graphics/surface.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

#include "base/program_stop.h"
#include "platform/screen_pixel.h"
#include "services/graphics/font.h"
#include "services/graphics/line_raster.h"

namespace orbitweave {
namespace {

// Floor of a / b for b > 0, whatever the sign of a.
std::int64_t floor_div(std::int64_t a, std::int64_t b) {
  const std::int64_t q = a / b;
  return (a % b != 0 && a < 0) ? q - 1 : q;
}

}  // namespace

Surface::Surface(Platform& platform) : platform_(platform), pixels_(platform.pixels()) {}

void Surface::set_screen_mode() {
  platform_.open_screen();
  state_ = SurfaceState{};
  screen_mode_set_ = true;
  clear_screen();
}

void Surface::restore_screen_mode() {
  platform_.close_screen();
  screen_mode_set_ = false;
}

void Surface::set_colour(int colour) { state_.colour = colour & 15; }

void Surface::clear_screen() {
  const ClipRect& clip = state_.clip;
  for (int y = clip.top; y <= clip.bottom; ++y) {
    fill_pixels(pixels_ + y * screen_width + clip.left, static_cast<std::size_t>(clip.right - clip.left + 1), 0);
  }
  state_.last_point = {static_cast<std::int16_t>((clip.right + 1) / 2),
                       static_cast<std::int16_t>((clip.bottom + 1) / 2)};
  state_.cursor = {state_.text_window.top, state_.text_window.left, false};
}

void Surface::locate(int row, int column) {
  const TextWindow& window = state_.text_window;
  if (row < window.top || row > window.bottom || column < window.left || column > window.right) {
    throw FatalError(error_illegal_request);
  }
  state_.cursor = {row, column, false};
}

int Surface::cursor_row() const {
  return state_.cursor.pending_wrap ? state_.text_window.bottom : state_.cursor.row;
}

void Surface::draw_glyph(int row, int column, std::uint8_t byte) {
  constexpr int columns = screen_width / font_glyph_width;
  constexpr int rows = screen_height / font_glyph_height;
  if (row < 1 || row > rows || column < 1 || column > columns) throw FatalError(error_illegal_request);
  const std::uint8_t* bits = glyph_rows(byte);
  const auto colour = static_cast<std::uint8_t>(state_.colour);
  std::uint8_t* line = pixels_ + (row - 1) * font_glyph_height * screen_width + (column - 1) * font_glyph_width;
  for (int y = 0; y < font_glyph_height; ++y, line += screen_width) {
    for (int x = 0; x < font_glyph_width; ++x) store_pixel(line + x, (bits[y] & (0x80 >> x)) ? colour : 0);
  }
}

void Surface::plot_point(double x, double y) { plot_point(x, y, state_.colour); }

void Surface::plot_point(double x, double y, int colour) {
  const PixelPoint point{round_coordinate(x), round_coordinate(y)};
  state_.last_point = point;
  const ClipRect& clip = state_.clip;
  if (point.x >= clip.left && point.x <= clip.right && point.y >= clip.top && point.y <= clip.bottom) {
    store_pixel(pixels_ + point.y * screen_width + point.x, static_cast<std::uint8_t>(colour & 15));
  }
}

void Surface::line_to(double x, double y, int colour) {
  const PixelPoint start = state_.last_point;
  const PixelPoint end{round_coordinate(x), round_coordinate(y)};
  state_.last_point = end;
  draw_line(start.x, start.y, end.x, end.y, static_cast<std::uint8_t>(colour & 15));
}

void Surface::plot_points(const double* x, const double* y, int count, int colour) {
  if (count <= 0) return;
  const auto colour_number = static_cast<std::uint8_t>(colour & 15);
  const ClipRect& clip = state_.clip;
  const double left = clip.left, right = clip.right, top = clip.top, bottom = clip.bottom;
  constexpr int group = 256;
  std::int32_t at[group];
  for (int from = 0; from < count; from += group) {
    const int n = std::min(group, count - from);
    // Rounded as round_clamped rounds within its range; a value it would
    // clamp lies off the screen either way, and NaN fails every test.
    // Two points at a time where the processor has SSE2 (every x86-64
    // does): the compiler makes no lanes of this loop by itself. -1 marks a
    // point off the clip.
    bool any_outside = false;
    int i = 0;
#ifdef __SSE2__
    const __m128d shift = _mm_set1_pd(0x1.8p52), width = _mm_set1_pd(screen_width), off_clip = _mm_set1_pd(-1);
    const __m128d left2 = _mm_set1_pd(left), right2 = _mm_set1_pd(right), top2 = _mm_set1_pd(top),
                  bottom2 = _mm_set1_pd(bottom);
    int inside_lanes = 3;
    for (; i + 2 <= n; i += 2) {
      const __m128d px = _mm_sub_pd(_mm_add_pd(_mm_loadu_pd(x + from + i), shift), shift);
      const __m128d py = _mm_sub_pd(_mm_add_pd(_mm_loadu_pd(y + from + i), shift), shift);
      const __m128d in = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(px, left2), _mm_cmple_pd(px, right2)),
                                    _mm_and_pd(_mm_cmpge_pd(py, top2), _mm_cmple_pd(py, bottom2)));
      inside_lanes &= _mm_movemask_pd(in);
      const __m128d offset = _mm_add_pd(_mm_mul_pd(py, width), px);
      const __m128d chosen = _mm_or_pd(_mm_and_pd(in, offset), _mm_andnot_pd(in, off_clip));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(at + i), _mm_cvttpd_epi32(chosen));
    }
    any_outside = inside_lanes != 3;
#endif
    for (; i < n; ++i) {
      const double px = (x[from + i] + 0x1.8p52) - 0x1.8p52;
      const double py = (y[from + i] + 0x1.8p52) - 0x1.8p52;
      const bool in = px >= left && px <= right && py >= top && py <= bottom;
      any_outside = any_outside || !in;
      at[i] = in ? static_cast<std::int32_t>(py * screen_width + px) : -1;
    }
    // A local pointer: a byte store may alias the surface's own members.
    std::uint8_t* const pixels = pixels_;
    if (!any_outside) {
      for (i = 0; i < n; ++i) store_pixel(pixels + at[i], colour_number);
    } else {
      for (i = 0; i < n; ++i) {
        if (at[i] >= 0) store_pixel(pixels + at[i], colour_number);
      }
    }
  }
  state_.last_point = {round_coordinate(x[count - 1]), round_coordinate(y[count - 1])};
}

void Surface::lines_to(const double* x, const double* y, int count, int colour) {
  const auto colour_number = static_cast<std::uint8_t>(colour & 15);
  std::uint8_t* const pixels = pixels_;
  const ClipRect clip = state_.clip;
  constexpr int group = 256;
  std::int32_t ends_x[group + 1], ends_y[group + 1];
  ends_x[0] = state_.last_point.x;
  ends_y[0] = state_.last_point.y;
  for (int from = 0; from < count; from += group) {
    const int n = std::min(group, count - from);
    // Every end rounded first, as round_coordinate rounds (two at a time
    // where the processor has SSE2); and when all of them lie in the clip,
    // so do the lines between them.
    int i = 0;
    bool all_inside = true;
#ifdef __SSE2__
    const __m128d shift = _mm_set1_pd(0x1.8p52), low = _mm_set1_pd(-32768), high = _mm_set1_pd(32767);
    auto round = [&](__m128d v) {
      const __m128d r = _mm_sub_pd(_mm_add_pd(v, shift), shift);
      const __m128d high_mask = _mm_cmpnlt_pd(v, high), low_mask = _mm_cmpngt_pd(v, low);
      const __m128d held = _mm_or_pd(_mm_and_pd(high_mask, high), _mm_andnot_pd(high_mask, r));
      return _mm_or_pd(_mm_and_pd(low_mask, low), _mm_andnot_pd(low_mask, held));
    };
    __m128d least_x = _mm_set1_pd(clip.left), most_x = _mm_set1_pd(clip.right);
    __m128d least_y = _mm_set1_pd(clip.top), most_y = _mm_set1_pd(clip.bottom);
    const __m128d left = least_x, right = most_x, top = least_y, bottom = most_y;
    for (; i + 2 <= n; i += 2) {
      const __m128d rx = round(_mm_loadu_pd(x + from + i)), ry = round(_mm_loadu_pd(y + from + i));
      least_x = _mm_min_pd(least_x, rx);
      most_x = _mm_max_pd(most_x, rx);
      least_y = _mm_min_pd(least_y, ry);
      most_y = _mm_max_pd(most_y, ry);
      _mm_storel_epi64(reinterpret_cast<__m128i*>(ends_x + 1 + i), _mm_cvttpd_epi32(rx));
      _mm_storel_epi64(reinterpret_cast<__m128i*>(ends_y + 1 + i), _mm_cvttpd_epi32(ry));
    }
    const __m128d inside = _mm_and_pd(_mm_and_pd(_mm_cmpge_pd(least_x, left), _mm_cmple_pd(most_x, right)),
                                      _mm_and_pd(_mm_cmpge_pd(least_y, top), _mm_cmple_pd(most_y, bottom)));
    all_inside = _mm_movemask_pd(inside) == 3;
#endif
    // The start and the ends rounded one at a time are looked at here.
    const int rounded_in_lanes = i;
    for (; i < n; ++i) {
      ends_x[1 + i] = round_coordinate(x[from + i]);
      ends_y[1 + i] = round_coordinate(y[from + i]);
    }
    for (int k = 0; k <= n && all_inside; k = k == 0 ? rounded_in_lanes + 1 : k + 1) {
      all_inside = ends_x[k] >= clip.left && ends_x[k] <= clip.right && ends_y[k] >= clip.top && ends_y[k] <= clip.bottom;
    }
    if (all_inside) {
      for (int k = 0; k < n; ++k) {
        line_pixels<true>(pixels, clip, ends_x[k], ends_y[k], ends_x[k + 1], ends_y[k + 1], colour_number);
      }
    } else {
      for (int k = 0; k < n; ++k) {
        line_pixels(pixels, clip, ends_x[k], ends_y[k], ends_x[k + 1], ends_y[k + 1], colour_number);
      }
    }
    ends_x[0] = ends_x[n];
    ends_y[0] = ends_y[n];
  }
  state_.last_point = {static_cast<std::int16_t>(ends_x[0]), static_cast<std::int16_t>(ends_y[0])};
}

void Surface::draw_line(int x1, int y1, int x2, int y2, std::uint8_t colour) {
  line_pixels(pixels_, state_.clip, x1, y1, x2, y2, colour);
}

void Surface::draw_circle(double centre_x, double centre_y, double radius, int colour) {
  const PixelPoint centre{round_coordinate(centre_x), round_coordinate(centre_y)};
  state_.last_point = centre;
  // Beyond a radius of 65535 no outline pixel can reach the screen from any
  // 16-bit centre, so nothing is drawn; a negative radius is out of range.
  const int r = round_clamped(radius, -1, 65536);
  if (r < 0) throw FatalError(error_illegal_request);
  if (r > 65535) return;
  const auto colour_number = static_cast<std::uint8_t>(colour & 15);
  const ClipRect& clip = state_.clip;
  auto set = [&](std::int64_t px, std::int64_t py) {
    if (px >= clip.left && px <= clip.right && py >= clip.top && py <= clip.bottom) {
      store_pixel(pixels_ + py * screen_width + px, colour_number);
    }
  };
  if (r == 0) {
    set(centre.x, centre.y);
    return;
  }
  // The 32-bit quantities of the midpoint method overflow from a radius of
  // 4635; 64 bits give the same outline wherever 32 bits did not overflow.
  //
  // The method follows the scaled circle x_weight x^2 + y_weight y^2 =
  // scaled_radius_squared (equal weights: square pixels) from the top down to
  // the side, one quarter mirrored four times. `error` is the left side minus
  // the right at the current pixel, positive outside; x_gradient and
  // y_gradient are 2 x_weight x and 2 y_weight y, so one step in x adds
  // x_gradient + x_weight to it and one step down in y takes away
  // y_gradient - y_weight.
  const std::int64_t scaled_radius_squared = std::int64_t{100} * r * r;
  const std::int64_t x_weight = scaled_radius_squared / r / r;
  const std::int64_t y_weight = x_weight;
  std::int64_t x = 0, y = r;
  std::int64_t x_gradient = 0;
  std::int64_t y_gradient = 2 * y_weight * r;
  std::int64_t error = y_weight * r * r - scaled_radius_squared;
  auto set_four = [&] {
    set(centre.x + x, centre.y + y);
    set(centre.x + x, centre.y - y);
    set(centre.x - x, centre.y - y);
    set(centre.x - x, centre.y + y);
  };
  // Flatter than 45 degrees: x steps every time, y when the point between the
  // two candidates lies outside.
  do {
    set_four();
    const std::int64_t error_gain_of_x_step = x_gradient + x_weight;
    const std::int64_t error_loss_of_y_step = y_gradient - y_weight;
    if (2 * error + 2 * error_gain_of_x_step >= error_loss_of_y_step) {
      --y;
      error -= error_loss_of_y_step;
      y_gradient = error_loss_of_y_step - y_weight;
    }
    ++x;
    error += error_gain_of_x_step;
    x_gradient = error_gain_of_x_step + x_weight;
  } while (x_gradient < y_gradient);
  // Steeper: y steps every time, x when the point between lies inside.
  do {
    set_four();
    const std::int64_t error_gain_of_x_step = x_gradient + x_weight;
    const std::int64_t error_loss_of_y_step = y_gradient - y_weight;
    if (floor_div(error_gain_of_x_step, 2) + error <= error_loss_of_y_step) {
      ++x;
      error += error_gain_of_x_step;
      x_gradient = error_gain_of_x_step + x_weight;
    }
    --y;
    error -= error_loss_of_y_step;
    y_gradient = error_loss_of_y_step - y_weight;
  } while (y >= 0);
}

}  // namespace orbitweave
