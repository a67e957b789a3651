#include "explore/render_command.h"

#include "services/number/decimal_conversion.h"

namespace orbitweave {
namespace {

// Quoted for a POSIX shell when it holds anything but safe characters.
std::string shell_word(const std::string& word) {
  const bool safe = !word.empty() && word.find_first_not_of("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                                            "0123456789+-_.,/:=@%") == std::string::npos;
  if (safe) return word;
  std::string quoted = "'";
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

}  // namespace

std::string render_command(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                           const DensityTone& tone, const std::string& output) {
  std::string command = "orbitweave-render --increment " + shell_word(figure.increment_text);
  if (figure.link) command += " --link";
  command += " --points " + std::to_string(figure.points);
  const std::string size = std::to_string(width) + "x" + std::to_string(height);
  if (view == ExplorerView::smooth) command += " --smooth --print-size " + size;
  if (view == ExplorerView::density) {
    command += " --density --print-size " + size;
    if (tone.palette != DensityPalette::cyan) command += std::string(" --palette ") + density_palette_name(tone.palette);
    if (tone.gamma > 0) command += " --gamma " + shortest_text(tone.gamma);
  }
  return command + " --output " + shell_word(output);
}

std::string picture_file_name(const ExplorerFigure& figure, ExplorerView view) {
  std::string name = "orbitweave-" + figure.increment_text + (figure.link ? "-lines-" : "-dots-");
  for (char& c : name) {
    if (c == '/' || c == ' ') c = '_';
  }
  return name + view_word(view) + ".png";
}

}  // namespace orbitweave
