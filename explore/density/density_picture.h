// A density picture: counts per pixel through a tone curve and a palette,
// as 8-bit RGB.
//
//   DensityTone tone;                          // log curve, palette "cyan"
//   read_density_palette("fire", tone.palette);
//   tone.gamma = 2.2;                          // a gamma curve instead of the log
//   std::vector<std::uint8_t> rgb = density_rgb(counts, tone);   // width x height x 3
//
// A pixel without points is the palette's first colour; any other takes one
// of the 255 after it: log(count) / log(highest) with the log curve, or
// (count / highest)^(1 / gamma) with a gamma, so that the busiest pixel is
// the palette's last colour and a single point is still seen.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "explore/density/density_count.h"

namespace orbitweave {

enum class DensityPalette { cyan, fire, ice, grey };
inline constexpr int density_palette_count = 4;

const char* density_palette_name(DensityPalette palette);  // "cyan", "fire", "ice", "grey"
bool read_density_palette(std::string_view name, DensityPalette& palette);
// "cyan, fire, ice, grey", for messages.
std::string density_palette_names();

inline constexpr double min_density_gamma = 0.1;
inline constexpr double max_density_gamma = 10;

struct DensityTone {
  DensityPalette palette = DensityPalette::cyan;
  double gamma = 0;  // 0: the log curve
};

// The palette's 256 colours, r g b each.
std::array<std::uint8_t, 256 * 3> density_palette_colours(DensityPalette palette);

// Each pixel's colour index, 0 to 255.
void density_levels(const DensityCounts& counts, const DensityTone& tone, std::uint8_t* levels);

// Row after row, three bytes a pixel.
std::vector<std::uint8_t> density_rgb(const DensityCounts& counts, const DensityTone& tone);
// The same into counts.size() x 3 bytes of the caller's.
void density_rgb_into(const DensityCounts& counts, const DensityTone& tone, std::uint8_t* rgb);

}  // namespace orbitweave
