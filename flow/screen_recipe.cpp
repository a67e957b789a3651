/*
 * Builds the text by appending to a copy of the program name; only the link flag is left out when
 * unset, so points and language stand in every recipe.
 */
#include "flow/screen_recipe.h"

#include "services/number/decimal_conversion.h"

namespace orbitweave {

std::string screen_recipe(std::string_view program, double increment_degrees, bool link, std::uint64_t points,
                          bool dutch) {
  std::string line(program);
  line.append(" ").append(ORBITWEAVE_VERSION).append("; --increment ").append(shortest_text(increment_degrees));
  if (link) line.append(" --link");
  line.append(" --points ").append(std::to_string(points)).append(" --language ").append(dutch ? "nl" : "en");
  return line;
}

}  // namespace orbitweave
