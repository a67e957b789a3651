// Where a print puts the screen's figure: the square of 480 x 480 screen
// pixels around the star, which holds every point of every figure with a
// margin, scaled to the print's shorter side and centred; the echo in the
// print's top-left corner at the same scale. At 640 x 480 this is the screen
// itself.
//
//   int width, height;
//   std::string error;
//   read_print_size("3840x2160", width, height, error);
//   const PrintGeometry print = print_geometry(width, height, 0, true);   // dot radius by size
//   print.scale;                        // 4.5 print pixels a screen pixel
//   print.x(320), print.y(240);         // 1920, 1080: the star in the middle
#pragma once

#include <cmath>
#include <string>
#include <string_view>

namespace orbitweave {

// cairo's largest image, a side; and memory enough for one in all.
inline constexpr int max_print_side_px = 32767;
inline constexpr long long max_print_area_px = 1LL << 28;
inline constexpr double max_dot_radius_px = 1000;
// The default dot's radius at a scale of 1: 1 / sqrt(pi).
inline constexpr double dot_radius_per_scale = 0.5641895835477563;

struct PrintGeometry {
  int width = 640, height = 480;
  double scale = 1;                   // print pixels per screen pixel
  double centre_x = 320, centre_y = 240;  // the star, in print coordinates
  double dot_radius = 0.5;
  double line_width = 1;
  bool text = true;  // echo and star

  // A screen coordinate (pixel i spans i - 0.5 to i + 0.5) as print
  // coordinates (pixel k spans k to k + 1).
  double x(double screen_x) const { return centre_x + (screen_x - 320) * scale; }
  double y(double screen_y) const { return centre_y + (screen_y - 240) * scale; }
};

// Prints take a point's screen coordinates on a grid of 2^-20 pixel, so
// that a print is the same bytes on every path of the point engine: a fast
// point lies within 2^-40 of the exact one, and rounds to the same grid
// point unless it lies within print_grid_guard of a middle between two.
inline constexpr double print_grid_steps = 0x1p20;  // a screen pixel
inline constexpr double print_grid_guard = 0x1p-16;  // of a step

// The coordinate on the grid (the nearest grid point; an even one at a
// middle). `sure` is false when the value lies too near a middle for a fast
// point's rounding to be the exact point's: round the exact value instead.
inline double on_print_grid(double coordinate, bool& sure) {
  const double steps = coordinate * print_grid_steps;
  sure = std::abs(steps - std::floor(steps) - 0.5) >= print_grid_guard;
  return std::nearbyint(steps) / print_grid_steps;
}

// `dot_radius` 0: the default for the size.
PrintGeometry print_geometry(int width, int height, double dot_radius, bool text);

// "WxH" (also "WXH"), each side 1 to max_print_side_px, at most
// max_print_area_px in all. False with a reason otherwise.
bool read_print_size(std::string_view text, int& width, int& height, std::string& error);

}  // namespace orbitweave
