// The recipe that every picture of orbitweave-render carries: the tool's
// version and the options that decide the picture's pixels, as one line
// that --redraw reads back as arguments. The two programs' screenshots carry
// the same line under their own names (flow/screen_recipe.h), and so do the
// explorer's pictures (explore/render_command.h).
//
//   const std::string recipe = picture_recipe(options);
//   // "orbitweave-render 1.4.0; --increment 3600.1 --points 100000 --language en"
//   std::vector<std::string> arguments;
//   std::string error;
//   if (!read_picture_recipe("print.svg", arguments, error)) refuse(error);
//   // arguments: {"--increment", "3600.1", "--points", "100000", ...}
//
// A PNG holds it in a tEXt chunk named picture_recipe_keyword, a GIF in a
// comment, an SVG in <metadata>, a PDF as its subject. Reading treats the
// file as untrusted: only the file's first and last 64 KiB are looked at,
// the line must be printable ASCII of bounded length in exactly the form
// written, and only the options a recipe holds are taken; anything else is
// refused with a shortened quote of what was wrong.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbitweave {

struct RenderOptions;

inline constexpr std::string_view picture_recipe_keyword = "orbitweave-recipe";
inline constexpr std::size_t max_recipe_length = 8192;

enum class RecipeOf { picture, animation };

// Empty when options.picture.recipe is off. An animation's holds its frames
// and their pace, a picture's does not (so that --redraw of a run's PNG with
// --output works).
std::string picture_recipe(const RenderOptions& options, RecipeOf of = RecipeOf::picture);

// The arguments of a recipe line; false with a one-line reason.
bool parse_picture_recipe(std::string_view line, std::vector<std::string>& arguments, std::string& error);

// The recipe line of a picture file (PNG, GIF, SVG or PDF); false with a
// one-line reason naming the file.
bool find_picture_recipe(const std::string& path, std::string& line, std::string& error);

bool read_picture_recipe(const std::string& path, std::vector<std::string>& arguments, std::string& error);

}  // namespace orbitweave
