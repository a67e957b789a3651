// The drawing loop's benchmarks measure on a bare screen (platform/bare_screen.h),
// at a poll cost like a real window's:
//
//   BareScreenPlatform bare;
//   HeadlessDrawing drawing(bare, {.increment_degrees = 1});
//   Keyboard keyboard(bare);
//   for (...) { drawing.step_path(); keyboard.poll_key(); }
//
// The simulated machine is no fair comparison there: it charges virtual time
// and runs its script at every poll.
#pragma once

#include "platform/bare_screen.h"

namespace orbitweave {

using BareScreenPlatform = BareScreen;

}  // namespace orbitweave
