// A picture's recipe as --redraw reads it: any bytes as the recipe line.
// What is taken are options a recipe holds, each with a bounded value; what
// is refused says so in one short line.
#include <string>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "tools/picture_recipe.h"

namespace orbitweave::fuzz {

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  const std::string_view line(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> arguments;
  std::string error;
  if (parse_picture_recipe(line, arguments, error)) {
    check(!arguments.empty(), "a recipe taken holds an option");
    check(line.size() <= max_recipe_length, "a recipe taken is of bounded length");
    for (const std::string& argument : arguments) {
      check(!argument.empty() && argument.size() <= 4096, "every argument is of bounded length");
      check(argument.find_first_of(" \n\r\t") == std::string::npos, "no argument holds a blank");
    }
    check(arguments.front().rfind("--", 0) == 0, "a recipe starts with an option");
  } else {
    check(!error.empty() && error.size() < 200, "a refusal says why, shortly");
    check(error.find('\n') == std::string::npos, "in one line");
  }
  return 0;
}

}  // namespace orbitweave::fuzz
