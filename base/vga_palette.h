// The VGA's default 16-colour palette, which the program never changes.
//
//   const Rgb& c = vga_palette[colour];   // 8-bit channels, ready for a window or PNG
#pragma once

#include <array>
#include <cstdint>

namespace orbitweave {

struct Rgb {
  std::uint8_t red, green, blue;
};

// The DAC's 6-bit levels 0, 21, 42, 63 widened to 8 bits as v * 4 + v / 16,
// which maps 63 to 255 exactly.
constexpr std::uint8_t widen_dac_level(int level) {
  return static_cast<std::uint8_t>(level * 4 + level / 16);
}

constexpr Rgb dac_colour(int red, int green, int blue) {
  return {widen_dac_level(red), widen_dac_level(green), widen_dac_level(blue)};
}

inline constexpr std::array<Rgb, 16> vga_palette = {
    dac_colour(0, 0, 0),    dac_colour(0, 0, 42),   dac_colour(0, 42, 0),   dac_colour(0, 42, 42),
    dac_colour(42, 0, 0),   dac_colour(42, 0, 42),  dac_colour(42, 21, 0),  dac_colour(42, 42, 42),
    dac_colour(21, 21, 21), dac_colour(21, 21, 63), dac_colour(21, 63, 21), dac_colour(21, 63, 63),
    dac_colour(63, 21, 21), dac_colour(63, 21, 63), dac_colour(63, 63, 21), dac_colour(63, 63, 63),
};

}  // namespace orbitweave
