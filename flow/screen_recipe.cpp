#include "flow/screen_recipe.h"

#include <cstdio>
#include <cstdlib>
#include <version>

#ifdef __cpp_lib_to_chars
#include <charconv>
#endif

namespace orbitweave {
namespace {

// The shortest decimal text that reads back as x.
std::string shortest_text(double x) {
#ifdef __cpp_lib_to_chars
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, x).ptr);
#else
  // Without <charconv> for doubles (emscripten's libc++): the fewest
  // significant digits that strtod reads back exactly.
  char text[32];
  for (int digits = 1;; ++digits) {
    std::snprintf(text, sizeof text, "%.*g", digits, x);
    if (digits == 17 || std::strtod(text, nullptr) == x) return text;
  }
#endif
}

}  // namespace

std::string screen_recipe(std::string_view program, double increment_degrees, bool link, std::uint64_t points,
                          bool dutch) {
  std::string line(program);
  line.append(" ").append(ORBITWEAVE_VERSION).append("; --increment ").append(shortest_text(increment_degrees));
  if (link) line.append(" --link");
  line.append(" --points ").append(std::to_string(points)).append(" --language ").append(dutch ? "nl" : "en");
  return line;
}

}  // namespace orbitweave
