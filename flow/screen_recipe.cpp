#include "flow/screen_recipe.h"

#include <charconv>

namespace orbitweave {

std::string screen_recipe(std::string_view program, double increment_degrees, bool link, std::uint64_t points,
                          bool dutch) {
  char increment[32];
  const auto end = std::to_chars(increment, increment + sizeof increment, increment_degrees).ptr;
  std::string line(program);
  line.append(" ").append(ORBITWEAVE_VERSION).append("; --increment ").append(increment, end);
  if (link) line.append(" --link");
  line.append(" --points ").append(std::to_string(points)).append(" --language ").append(dutch ? "nl" : "en");
  return line;
}

}  // namespace orbitweave
