#include "explore/density/density_picture.h"

#include <algorithm>
#include <cmath>

namespace orbitweave {
namespace {

struct Stop {
  double at;
  std::uint8_t r, g, b;
};

struct PaletteDefinition {
  const char* name;
  std::array<Stop, 5> stops;  // from 0 to 1
};

// The program's own cyans lead to white; the others for figures that want warmth or depth.
constexpr PaletteDefinition palettes[density_palette_count] = {
    {"cyan", {{{0, 0, 0, 0}, {0.3, 0, 50, 80}, {0.55, 0, 150, 170}, {0.8, 85, 255, 255}, {1, 255, 255, 255}}}},
    {"fire", {{{0, 0, 0, 0}, {0.3, 150, 0, 0}, {0.55, 255, 85, 0}, {0.8, 255, 220, 60}, {1, 255, 255, 255}}}},
    {"ice", {{{0, 0, 0, 0}, {0.35, 0, 0, 170}, {0.6, 85, 85, 255}, {0.85, 85, 255, 255}, {1, 255, 255, 255}}}},
    {"grey", {{{0, 0, 0, 0}, {0.25, 64, 64, 64}, {0.5, 128, 128, 128}, {0.75, 191, 191, 191}, {1, 255, 255, 255}}}},
};

// Counts up to this many get their level from a table made per picture.
constexpr std::uint32_t table_limit = 65536;

}  // namespace

const char* density_palette_name(DensityPalette palette) { return palettes[static_cast<int>(palette)].name; }

bool read_density_palette(std::string_view name, DensityPalette& palette) {
  for (int i = 0; i < density_palette_count; ++i) {
    if (name == palettes[i].name) {
      palette = static_cast<DensityPalette>(i);
      return true;
    }
  }
  return false;
}

std::string density_palette_names() {
  std::string names;
  for (const PaletteDefinition& p : palettes) names.append(names.empty() ? "" : ", ").append(p.name);
  return names;
}

std::array<std::uint8_t, 256 * 3> density_palette_colours(DensityPalette palette) {
  const auto& stops = palettes[static_cast<int>(palette)].stops;
  std::array<std::uint8_t, 256 * 3> colours{};
  for (int i = 0; i < 256; ++i) {
    const double t = i / 255.0;
    std::size_t s = 1;
    while (s + 1 < stops.size() && stops[s].at < t) ++s;
    const Stop& a = stops[s - 1];
    const Stop& b = stops[s];
    const double f = std::clamp((t - a.at) / (b.at - a.at), 0.0, 1.0);
    auto mix = [f](std::uint8_t from, std::uint8_t to) {
      return static_cast<std::uint8_t>(std::lround(from + (to - from) * f));
    };
    colours[3 * i] = mix(a.r, b.r);
    colours[3 * i + 1] = mix(a.g, b.g);
    colours[3 * i + 2] = mix(a.b, b.b);
  }
  return colours;
}

namespace {

// Each count's level through a table made for this picture; counts beyond it one by one.
template <class Store>
void for_each_level(const DensityCounts& counts, const DensityTone& tone, Store&& store) {
  const std::uint32_t highest = counts.highest();
  // In long double: on x86-64 the x87's own logarithm, the same on every
  // processor, where the double functions may take another path on one with FMA.
  const long double log_highest = std::log(static_cast<long double>(highest));
  auto level = [&](std::uint32_t count) -> std::uint8_t {
    if (count == 0) return 0;
    long double t = 1;
    if (tone.gamma > 0) {
      t = std::pow(static_cast<long double>(count) / highest, 1 / static_cast<long double>(tone.gamma));
    } else if (highest > 1) {
      t = std::log(static_cast<long double>(count)) / log_highest;
    }
    // Halves round up, and a little before: a count whose level lies exactly
    // on a half (2 of a highest of 16 on the log curve) gets the same level
    // from every logarithm, not one that rounds either way.
    return static_cast<std::uint8_t>(1 + std::floor(254 * std::clamp<long double>(t, 0, 1) + 0.5L + 1e-9L));
  };
  std::vector<std::uint8_t> table(std::min(highest, table_limit) + std::size_t{1});
  for (std::size_t c = 0; c < table.size(); ++c) table[c] = level(static_cast<std::uint32_t>(c));
  const std::uint32_t* data = counts.data();
  const std::size_t size = counts.size();
  for (std::size_t i = 0; i < size; ++i) {
    const std::uint32_t count = data[i];
    store(i, count < table.size() ? table[count] : level(count));
  }
}

}  // namespace

void density_levels(const DensityCounts& counts, const DensityTone& tone, std::uint8_t* levels) {
  for_each_level(counts, tone, [levels](std::size_t i, std::uint8_t level) { levels[i] = level; });
}

void density_rgb_into(const DensityCounts& counts, const DensityTone& tone, std::uint8_t* rgb) {
  const auto colours = density_palette_colours(tone.palette);
  for_each_level(counts, tone, [rgb, &colours](std::size_t i, std::uint8_t level) {
    std::uint8_t* p = rgb + 3 * i;
    const std::uint8_t* c = &colours[3 * std::size_t{level}];
    p[0] = c[0];
    p[1] = c[1];
    p[2] = c[2];
  });
}

std::vector<std::uint8_t> density_rgb(const DensityCounts& counts, const DensityTone& tone) {
  std::vector<std::uint8_t> rgb(3 * counts.size());
  density_rgb_into(counts, tone, rgb.data());
  return rgb;
}

}  // namespace orbitweave
