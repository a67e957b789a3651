#include "star_icon.h"

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <utility>

namespace orbitweave {
namespace {

constexpr int tip_count = 8;
// How deep the silhouette's notches go, as a share of the tips' radius.
constexpr double notch_share = 0.38;
constexpr int silhouette_below = 24;
constexpr int wide_from = 40;

// Tip k's direction: straight up, then clockwise on the screen.
double tip_angle(int k) { return -std::numbers::pi / 2 + 2 * std::numbers::pi * k / tip_count; }

void plot(RgbaImage& icon, int x, int y, int width) {
  for (int dy = 0; dy < width; ++dy)
    for (int dx = 0; dx < width; ++dx)
      if (x + dx >= 0 && x + dx < icon.width && y + dy >= 0 && y + dy < icon.height)
        icon.at(x + dx, y + dy) = star_icon_colour;
}

// Bresenham's line between pixel corners; `width` squares along it.
void line(RgbaImage& icon, int x0, int y0, int x1, int y1, int width) {
  const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
  const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
  int error = dx + dy;
  while (true) {
    plot(icon, x0, y0, width);
    if (x0 == x1 && y0 == y1) return;
    const int twice = 2 * error;
    if (twice >= dy) error += dy, x0 += sx;
    if (twice <= dx) error += dx, y0 += sy;
  }
}

void draw_lines(RgbaImage& icon) {
  const int width = icon.width >= wide_from ? 2 : 1;
  // The squares' top-left corners stay within the icon: centre and radius
  // of the pixels that a stroke of this width may start at.
  const double centre = (icon.width - width) / 2.0;
  // Rounded away from the centre on both sides, so that the left half
  // mirrors the right.
  const auto pixel = [centre](double offset) {
    return static_cast<int>(offset >= 0 ? std::floor(centre + offset + 0.5) : std::ceil(centre + offset - 0.5));
  };
  std::pair<int, int> tips[tip_count];
  for (int k = 0; k < tip_count; ++k)
    tips[k] = {pixel(centre * std::cos(tip_angle(k))), pixel(centre * std::sin(tip_angle(k)))};
  for (int k = 0; k < tip_count; ++k) {
    const auto [x0, y0] = tips[k];
    const auto [x1, y1] = tips[(k + 3) % tip_count];
    line(icon, x0, y0, x1, y1, width);
  }
  // Bresenham's steps are not the same both ways: the left half is made the
  // mirror of the right, so that the star stands straight.
  for (int y = 0; y < icon.height; ++y)
    for (int x = 0; x < icon.width / 2; ++x) icon.at(x, y) = icon.at(icon.width - 1 - x, y);
}

// Whether (x, y) lies inside the star's outline: tips on the radius, notches
// halfway between them, by the even-odd rule.
bool in_silhouette(double x, double y, double centre) {
  double corners[2 * tip_count][2];
  for (int k = 0; k < 2 * tip_count; ++k) {
    const double radius = k % 2 == 0 ? centre : centre * notch_share;
    const double angle = tip_angle(0) + std::numbers::pi * k / tip_count;
    corners[k][0] = centre + radius * std::cos(angle);
    corners[k][1] = centre + radius * std::sin(angle);
  }
  bool inside = false;
  for (int i = 0, j = 2 * tip_count - 1; i < 2 * tip_count; j = i++) {
    const double* a = corners[i];
    const double* b = corners[j];
    if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0]) inside = !inside;
  }
  return inside;
}

// A pixel is the star's when a quarter of it is: so the thin tips keep a
// pixel each.
void draw_silhouette(RgbaImage& icon) {
  constexpr int samples = 8;
  const double centre = icon.width / 2.0;
  for (int y = 0; y < icon.height; ++y) {
    for (int x = 0; x < icon.width; ++x) {
      int covered = 0;
      for (int sy = 0; sy < samples; ++sy)
        for (int sx = 0; sx < samples; ++sx)
          covered += in_silhouette(x + (sx + 0.5) / samples, y + (sy + 0.5) / samples, centre);
      if (4 * covered >= samples * samples) icon.at(x, y) = star_icon_colour;
    }
  }
}

}  // namespace

RgbaImage draw_star_icon(int size) {
  RgbaImage icon(size, size);
  if (size < silhouette_below) {
    draw_silhouette(icon);
  } else {
    draw_lines(icon);
  }
  return icon;
}

}  // namespace orbitweave
