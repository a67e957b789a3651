// The orbitweave-render command that draws what the explorer shows, and the
// recipe that the explorer's pictures carry, from which the render tool's
// --redraw draws them again.
//
//   render_command(explorer.figure(), ExplorerView::density, 1920, 1080, tone, "721.png");
//   // "orbitweave-render --increment 721 --points 1000000 --density --print-size 1920x1080 --output 721.png"
//   explorer_recipe(explorer.figure(), ExplorerView::density, 1920, 1080, tone);
//   // "orbitweave-explore 1.5.0; --increment 721 --points 1000000 --density --print-size 1920x1080"
//   svg_arguments(explorer.figure(), 1920, 1080, "721.svg");
//   // {"--increment", "721", "--points", "1000000", "--print-size", "1920x1080", "--no-text", "--svg", "721.svg"}
//   svg_command(explorer.figure(), 1920, 1080, "721.svg");   // the same, as a command line
//
// The screen view is the render tool's screen (640 x 480); the smooth view
// its --smooth picture of the window's size; the density view the density
// picture of that size, with its palette and curve when they are not the
// defaults. The SVG of the smooth view is the render tool's print of that
// size without the echo.
#pragma once

#include <string>
#include <vector>

#include "explore/density/density_picture.h"
#include "explore/explorer.h"

namespace orbitweave {

std::string render_command(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                           const DensityTone& tone, const std::string& output);

std::string explorer_recipe(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                            const DensityTone& tone);

// The render tool's arguments (without the program's name) for the SVG of the smooth view.
std::vector<std::string> svg_arguments(const ExplorerFigure& figure, int width, int height, const std::string& output);
// The same as a command line.
std::string svg_command(const ExplorerFigure& figure, int width, int height, const std::string& output);

// A file name for a saved picture of the figure: "orbitweave-721.1-dots-density.png".
std::string picture_file_name(const ExplorerFigure& figure, ExplorerView view);

}  // namespace orbitweave
