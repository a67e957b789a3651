// orbitweave-icon: turns a screen rendered by orbitweave-render into the
// programs' square icons and the window icon's C++ source, draws the small
// icons at their own size, and the scalable one from the figure's path.
// Used by the build.
//
//   orbitweave-icon --figure figure.png --sizes 64,128 --star-sizes 16,32,48 --icon-dir icons
//       --source window_icon_64.cpp --source-size 64 --svg icons/orbitweave.svg --increment 50 --points 1000
//
// Writes icons/orbitweave-<size>.png for each size of both lists. Exit status
// 0 when all is written, 1 when a file cannot be read or written, 2 for bad
// arguments.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "icon_scaling.h"
#include "figure_svg.h"
#include "icon_source.h"
#include "png_rgba.h"
#include "star_icon.h"

namespace orbitweave {
namespace {

// Where the program draws: the star at the screen's centre, the echo of the
// increment on the first text row, which is no part of the figure.
constexpr int figure_centre_x = 320;
constexpr int figure_centre_y = 240;
constexpr int echo_row_height = 16;

constexpr std::string_view usage =
    "usage: orbitweave-icon --figure SCREEN.png --sizes N,N,... [--star-sizes N,N,...] --icon-dir DIR"
    " [--source FILE.cpp --source-size N] [--svg FILE.svg --increment DEGREES --points N]\n";

struct IconOptions {
  std::string figure;
  std::vector<int> sizes;
  std::vector<int> star_sizes;
  std::string icon_dir;
  std::string svg;
  SvgFigure svg_figure;
  bool have_increment = false;
  bool have_points = false;
  std::string source;
  int source_size = 0;
};

bool parse_size(std::string_view text, int& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() && size >= 1 && size <= 4096;
}

bool parse_sizes(std::string_view text, std::vector<int>& sizes) {
  while (true) {
    const std::size_t comma = text.find(',');
    int size = 0;
    if (!parse_size(text.substr(0, comma), size)) return false;
    sizes.push_back(size);
    if (comma == std::string_view::npos) return true;
    text.remove_prefix(comma + 1);
  }
}

bool parse_arguments(int argc, char** argv, IconOptions& options) {
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    const std::string_view value = argv[i + 1];
    if (option == "--figure") {
      options.figure = value;
    } else if (option == "--sizes") {
      if (!parse_sizes(value, options.sizes)) return false;
    } else if (option == "--star-sizes") {
      if (!parse_sizes(value, options.star_sizes)) return false;
    } else if (option == "--svg") {
      options.svg = value;
    } else if (option == "--increment") {
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(),
                                                options.svg_figure.increment_degrees);
      if (error != std::errc() || end != value.data() + value.size()) return false;
      options.have_increment = true;
    } else if (option == "--points") {
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), options.svg_figure.points);
      if (error != std::errc() || end != value.data() + value.size() || options.svg_figure.points == 0) return false;
      options.have_points = true;
    } else if (option == "--icon-dir") {
      options.icon_dir = value;
    } else if (option == "--source") {
      options.source = value;
    } else if (option == "--source-size") {
      if (!parse_size(value, options.source_size)) return false;
    } else {
      return false;
    }
  }
  return argc % 2 == 1 && !options.figure.empty() && !options.sizes.empty() && !options.icon_dir.empty() &&
         options.source.empty() == (options.source_size == 0) &&
         options.svg.empty() == !(options.have_increment && options.have_points);
}

int make_icons(int argc, char** argv) {
  IconOptions options;
  if (!parse_arguments(argc, argv, options)) {
    std::fputs(usage.data(), stderr);
    return 2;
  }
  std::string error;
  RgbaImage screen;
  if (!read_png_rgba(options.figure, screen, error)) {
    std::fprintf(stderr, "orbitweave-icon: %s\n", error.c_str());
    return 1;
  }
  const auto square = figure_square(screen, figure_centre_x, figure_centre_y, echo_row_height);
  if (!square) {
    std::fprintf(stderr, "orbitweave-icon: %s holds no figure\n", options.figure.c_str());
    return 1;
  }
  for (const int size : options.sizes) {
    const std::string path = options.icon_dir + "/orbitweave-" + std::to_string(size) + ".png";
    if (!write_png_rgba(path, scale_icon(screen, *square, echo_row_height, size), error)) {
      std::fprintf(stderr, "orbitweave-icon: %s\n", error.c_str());
      return 1;
    }
  }
  for (const int size : options.star_sizes) {
    const std::string path = options.icon_dir + "/orbitweave-" + std::to_string(size) + ".png";
    if (!write_png_rgba(path, draw_star_icon(size), error)) {
      std::fprintf(stderr, "orbitweave-icon: %s\n", error.c_str());
      return 1;
    }
  }
  if (!options.svg.empty() && !write_text_file(options.svg, figure_svg(options.svg_figure), error)) {
    std::fprintf(stderr, "orbitweave-icon: %s\n", error.c_str());
    return 1;
  }
  if (!options.source.empty()) {
    const RgbaImage icon = scale_icon(screen, *square, echo_row_height, options.source_size);
    const std::string name = "window_icon_" + std::to_string(options.source_size);
    if (!write_text_file(options.source, icon_source(icon, "tools/icon/window_icon.h", name), error)) {
      std::fprintf(stderr, "orbitweave-icon: %s\n", error.c_str());
      return 1;
    }
  }
  return 0;
}

}  // namespace
}  // namespace orbitweave

int main(int argc, char** argv) { return orbitweave::make_icons(argc, argv); }
