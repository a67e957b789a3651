// The orbitweave-render command that draws what the explorer shows.
//
//   render_command(explorer.figure(), ExplorerView::density, 1920, 1080, tone, "721.png");
//   // "orbitweave-render --increment 721 --points 1000000 --density --print-size 1920x1080 --output 721.png"
//
// The screen view is the render tool's screen (640 x 480); the smooth view
// its --smooth picture of the window's size; the density view the density picture of that
// size, with its palette and curve when they are not the defaults.
#pragma once

#include <string>

#include "explore/density/density_picture.h"
#include "explore/explorer.h"

namespace orbitweave {

std::string render_command(const ExplorerFigure& figure, ExplorerView view, int width, int height,
                           const DensityTone& tone, const std::string& output);

// A file name for a saved picture of the figure: "orbitweave-721.1-dots-density.png".
std::string picture_file_name(const ExplorerFigure& figure, ExplorerView view);

}  // namespace orbitweave
