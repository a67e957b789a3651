// orbitweave-icon: draws the programs' icon at each size, the window icon's
// C++ source and the scalable icon, all one design (star_icon.h). Used by
// the build.
//
//   orbitweave-icon --sizes 16,22,24,32,48,64,128,256 --icon-dir icons
//       --source window_icon_64.cpp --source-size 64 --svg icons/orbitweave.svg
//
// Writes icons/orbitweave-<size>.png for each size. Exit status 0 when all
// is written, 1 when a file cannot be written, 2 for bad arguments.
#include <charconv>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "icon_source.h"
#include "png_rgba.h"
#include "star_icon.h"

namespace orbitweave {
namespace {

constexpr std::string_view usage =
    "usage: orbitweave-icon --sizes N,N,... --icon-dir DIR [--source FILE.cpp --source-size N] [--svg FILE.svg]\n";

// An empty svg or source means that output was not asked for. A source_size of 0 means it was not
// given, which is unambiguous because parse_size refuses 0.
struct IconOptions {
  std::vector<int> sizes;
  std::string icon_dir;
  std::string svg;
  std::string source;
  int source_size = 0;
};

// The whole text has to be the number: "48px" stops at the p and is refused, as is an empty text.
bool parse_size(std::string_view text, int& size) {
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), size);
  return error == std::errc() && end == text.data() + text.size() && size >= 1 && size <= 4096;
}

// A trailing or doubled comma leaves an empty piece, which parse_size refuses. Sizes are appended,
// so a repeated --sizes adds to the list, while for the other options the last value wins.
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
  // Options are read in pairs; a last option without its value is not looked at here but makes
  // argc even, which the return below refuses.
  for (int i = 1; i + 1 < argc; i += 2) {
    const std::string_view option = argv[i];
    const std::string_view value = argv[i + 1];
    if (option == "--sizes") {
      if (!parse_sizes(value, options.sizes)) return false;
    } else if (option == "--svg") {
      options.svg = value;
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
  // The program's name plus whole pairs make argc odd. The last test wants --source and
  // --source-size both given or both left out.
  return argc % 2 == 1 && !options.sizes.empty() && !options.icon_dir.empty() &&
         options.source.empty() == (options.source_size == 0);
}

int make_icons(int argc, char** argv) {
  IconOptions options;
  if (!parse_arguments(argc, argv, options)) {
    std::fputs(usage.data(), stderr);
    return 2;
  }
  std::string error;
  // Holds error by reference, so it prints the reason that the failing write has just stored
  // there.
  const auto failed = [&error] {
    std::fprintf(stderr, "orbitweave-icon: %s\n", error.c_str());
    return 1;
  };
  // The first failure ends the run with status 1; icons written before it stay on disk.
  for (const int size : options.sizes) {
    const std::string path = options.icon_dir + "/orbitweave-" + std::to_string(size) + ".png";
    if (!write_png_rgba(path, draw_star_icon(size), error)) return failed();
  }
  if (!options.svg.empty() && !write_text_file(options.svg, star_icon_svg(), error)) return failed();
  if (!options.source.empty()) {
    // The array's name carries the size, window_icon_64 for 64, so window_icon.h has to declare
    // that same name.
    const std::string name = "window_icon_" + std::to_string(options.source_size);
    const RgbaImage icon = draw_star_icon(options.source_size);
    if (!write_text_file(options.source, icon_source(icon, "tools/icon/window_icon.h", name), error)) return failed();
  }
  return 0;
}

}  // namespace
}  // namespace orbitweave

int main(int argc, char** argv) { return orbitweave::make_icons(argc, argv); }
