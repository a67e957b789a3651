/*
 * Puts a figure, a view and a size into words the render tool takes, as a shell command, a recipe
 * or a bare argument list. All of these start from view_arguments, so a change to an option there
 * reaches every form at once. Quoting is applied only where a shell command line is built; the
 * recipe and the argument list carry the words as they are.
 */
#include "explore/render_command.h"

#include "services/number/decimal_conversion.h"

namespace orbitweave {
namespace {

// Quoted for a POSIX shell when it holds anything but safe characters.
std::string shell_word(const std::string& word) {
  // An empty word counts as unsafe, because unquoted it would vanish from the command line and
  // shift the arguments after it.
  const bool safe = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                            "0123456789+-_.,/:=@%") == std::string::npos;
  if (safe) return word;
  std::string quoted = "'";
  // Nothing can be escaped inside single quotes, so a quote closes the string, adds an escaped
  // quote and opens it again: it's becomes 'it'\''s'.
  for (const char c : word) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

const char* view_word(ExplorerView view) {
  switch (view) {
    case ExplorerView::screen: return "screen";
    case ExplorerView::smooth: return "smooth";
    case ExplorerView::density: return "density";
  }
  return "screen";
}

std::string size_text(int width, int height) { return std::to_string(width) + "x" + std::to_string(height); }

// The options that decide the view's pixels, in the render tool's words.
std::vector<std::string> view_arguments(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                                        const DensityTone& tone) {
  // Passes on the text as typed rather than the double, so no digits change on the way.
  std::vector<std::string> arguments = {"--increment", figure.increment_text};
  if (figure.link) arguments.emplace_back("--link");
  arguments.insert(arguments.end(), {"--points", std::to_string(figure.points)});
  if (view == ExplorerView::smooth) arguments.insert(arguments.end(), {"--smooth", "--print-size", size_text(width, height)});
  // The palette and gamma are named only when they differ from the defaults: cyan, and a gamma
  // that is not above 0. The screen view adds no options and ignores the size.
  if (view == ExplorerView::density) {
    arguments.insert(arguments.end(), {"--density", "--print-size", size_text(width, height)});
    if (tone.palette != DensityPalette::cyan) arguments.insert(arguments.end(), {"--palette", density_palette_name(tone.palette)});
    if (tone.gamma > 0) arguments.insert(arguments.end(), {"--gamma", shortest_text(tone.gamma)});
  }
  return arguments;
}

}  // namespace

std::string render_command(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                           const DensityTone& tone, const std::string& output) {
  std::string command = "orbitweave-render";
  for (const std::string& argument : view_arguments(figure, view, width, height, tone)) {
    command.append(" ").append(shell_word(argument));
  }
  return command.append(" --output ").append(shell_word(output));
}

std::string explorer_recipe(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                            const DensityTone& tone) {
  // A figure's increment reads as a number, so no argument holds a space.
  std::string recipe = "orbitweave-explore " ORBITWEAVE_VERSION ";";
  for (const std::string& argument : view_arguments(figure, view, width, height, tone)) recipe.append(" ").append(argument);
  return recipe;
}

std::vector<std::string> svg_arguments(const ExplorerFigure& figure, int width, int height, const std::string& output) {
  // Asks for the screen view because it adds no view option and no size. The size is added below,
  // and with the smooth view --print-size would appear twice.
  std::vector<std::string> arguments = view_arguments(figure, ExplorerView::screen, width, height, {});
  arguments.insert(arguments.end(), {"--print-size", size_text(width, height), "--no-text", "--svg", output});
  return arguments;
}

std::string svg_command(const ExplorerFigure& figure, int width, int height, const std::string& output) {
  std::string command = "orbitweave-render";
  for (const std::string& argument : svg_arguments(figure, width, height, output)) {
    command.append(" ").append(shell_word(argument));
  }
  return command;
}

std::string picture_file_name(const ExplorerFigure& figure, ExplorerView view) {
  std::string name = "orbitweave-" + figure.increment_text + (figure.link ? "-lines-" : "-dots-");
  // A slash would be taken as a directory and a space would need quoting, so both become
  // underscores. The view word and extension added afterwards contain neither.
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  return name + view_word(view) + ".png";
}

}  // namespace orbitweave
