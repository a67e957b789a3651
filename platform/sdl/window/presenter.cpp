/*
 * Computes the screen's whole-number scale and centred position.
 */
#include "platform/sdl/window/presenter.h"

#include <algorithm>

namespace orbitweave {

Placement place_screen(int width, int height) {
  Placement placement;
  // A window smaller than the screen keeps scale 1, so x or y can be negative.
  placement.scale = std::max(1, std::min(width / screen_width, height / screen_height));
  placement.x = (width - screen_width * placement.scale) / 2;
  placement.y = (height - screen_height * placement.scale) / 2;
  return placement;
}

}  // namespace orbitweave
