#include "star_icon.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace orbitweave {
namespace {

constexpr int tip_count = 8;
// As shares of the icon's side: the tips' radius (a thin margin left), the
// notches', where the star's lines cross ({8/3}: cos(3 pi / 8) / cos(pi / 4)
// of the tips'), and the centre's.
constexpr double tip_radius = 0.48;
const double notch_radius = tip_radius * std::cos(3 * std::numbers::pi / 8) / std::cos(std::numbers::pi / 4);
constexpr double centre_radius = 0.1;
constexpr int crisp_below = 24;
constexpr int samples = 16;  // a side, in each pixel

// The outline's corners: tips at even k, straight up first, then clockwise.
struct Outline {
  double x[2 * tip_count];
  double y[2 * tip_count];
};

const Outline& outline() {
  static const Outline corners = [] {
    Outline o{};
    for (int k = 0; k < 2 * tip_count; ++k) {
      const double radius = k % 2 == 0 ? tip_radius : notch_radius;
      const double angle = -std::numbers::pi / 2 + std::numbers::pi * k / tip_count;
      o.x[k] = 0.5 + radius * std::cos(angle);
      o.y[k] = 0.5 + radius * std::sin(angle);
    }
    return o;
  }();
  return corners;
}

// (x, y) in shares of the side; by the even-odd rule.
bool in_star(double x, double y) {
  const Outline& o = outline();
  bool inside = false;
  for (int i = 0, j = 2 * tip_count - 1; i < 2 * tip_count; j = i++) {
    if ((o.y[i] > y) != (o.y[j] > y) && x < (o.x[j] - o.x[i]) * (y - o.y[i]) / (o.y[j] - o.y[i]) + o.x[i]) {
      inside = !inside;
    }
  }
  return inside;
}

bool in_centre(double x, double y) { return (x - 0.5) * (x - 0.5) + (y - 0.5) * (y - 0.5) < centre_radius * centre_radius; }

std::uint32_t blend(std::uint32_t colour, double share) {
  return argb(static_cast<std::uint32_t>(std::lround(255 * share)), red_of(colour), green_of(colour), blue_of(colour));
}

void append_number(std::string& text, double value) {
  char digits[32];
  const auto end = std::to_chars(digits, digits + sizeof digits, value, std::chars_format::fixed, 2).ptr;
  text.append(digits, end);
}

}  // namespace

RgbaImage draw_star_icon(int size) {
  RgbaImage icon(size, size);
  for (int y = 0; y < size; ++y) {
    for (int x = 0; x < size; ++x) {
      int star = 0, centre = 0;
      for (int sy = 0; sy < samples; ++sy) {
        for (int sx = 0; sx < samples; ++sx) {
          const double u = (x + (sx + 0.5) / samples) / size, v = (y + (sy + 0.5) / samples) / size;
          if (in_centre(u, v)) {
            ++centre;
          } else if (in_star(u, v)) {
            ++star;
          }
        }
      }
      const double covered = static_cast<double>(star + centre) / (samples * samples);
      // The centre lies inside the star, so its edge needs no blending with clear.
      const std::uint32_t colour = 2 * centre >= star + centre ? star_centre_colour : star_icon_colour;
      if (size < crisp_below) {
        // A quarter of a pixel keeps the thin tips a pixel each.
        icon.at(x, y) = 4 * covered >= 1 ? colour : 0;
      } else if (centre > 0 && star > 0) {
        const double mix = static_cast<double>(centre) / (star + centre);
        const auto channel = [mix](std::uint32_t a, std::uint32_t b) {
          return static_cast<std::uint32_t>(std::lround(mix * a + (1 - mix) * b));
        };
        icon.at(x, y) = argb(255, channel(red_of(star_centre_colour), red_of(star_icon_colour)),
                             channel(green_of(star_centre_colour), green_of(star_icon_colour)),
                             channel(blue_of(star_centre_colour), blue_of(star_icon_colour)));
      } else if (covered > 0) {
        icon.at(x, y) = blend(colour, covered);
      }
    }
  }
  return icon;
}

std::string star_icon_svg() {
  constexpr double side = 256;
  std::string svg = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"256\" height=\"256\" viewBox=\"0 0 256 256\">\n";
  svg += "<path fill=\"#00aaaa\" d=\"";
  for (int k = 0; k < 2 * tip_count; ++k) {
    svg += k == 0 ? "M" : " L";
    append_number(svg, side * outline().x[k]);
    svg += ' ';
    append_number(svg, side * outline().y[k]);
  }
  svg += " Z\"/>\n<circle fill=\"#ffff55\" cx=\"128\" cy=\"128\" r=\"";
  append_number(svg, side * centre_radius);
  svg += "\"/>\n</svg>\n";
  return svg;
}

}  // namespace orbitweave
