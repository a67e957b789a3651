// A picture's recipe as --redraw reads it. The first byte picks the input:
//   even: the rest as the recipe line;
//   odd:  the rest as a picture file (PNG, GIF, SVG, PDF or anything), whose
//         recipe is looked for and then read as a line.
// What is taken are options a recipe holds, each with a bounded value; what
// is refused says so in one short line.
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "byte_reader.h"
#include "fuzz_target.h"
#include "scratch_folder.h"
#include "tools/picture_recipe.h"

namespace orbitweave::fuzz {
namespace {

void check_line(std::string_view line) {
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
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const bool as_file = (in.byte() & 1) != 0;
  const std::string_view rest = in.rest();
  if (!as_file) {
    check_line(rest);
    return 0;
  }
  const std::filesystem::path folder = scratch_folder("picture-recipe");
  const std::string path = (folder / "picture").string();
  std::ofstream(path, std::ios::binary).write(rest.data(), static_cast<std::streamsize>(rest.size()));
  std::string line, error;
  if (find_picture_recipe(path, line, error)) {
    check(line.size() <= max_recipe_length + 8, "a recipe found is of bounded length");
    check_line(line);
  } else {
    check(error.rfind(path, 0) == 0 && error.find('\n') == std::string::npos, "a picture without one says so");
  }
  std::filesystem::remove_all(folder);
  return 0;
}

}  // namespace orbitweave::fuzz
