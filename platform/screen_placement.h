// Where the 640 x 480 screen goes in an area of any size: scaled by the
// largest whole number that fits (at least 1) and centred. The window's
// presenters and the explorer's screen view lay it out the same way.
//
//   const ScreenPlacement at = screen_placement(1300, 1000);   // scale 2, left 10, top 20
#pragma once

#include <algorithm>

#include "platform/platform.h"

namespace orbitweave {

struct ScreenPlacement {
  int scale = 1, left = 0, top = 0;
};

inline ScreenPlacement screen_placement(int width, int height) {
  ScreenPlacement placement;
  placement.scale = std::max(1, std::min(width / screen_width, height / screen_height));
  placement.left = (width - screen_width * placement.scale) / 2;
  placement.top = (height - screen_height * placement.scale) / 2;
  return placement;
}

}  // namespace orbitweave
