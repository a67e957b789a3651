// A drawing run at a steady number of points a second, spread over the
// display's refreshes, for watching a figure grow.
//
//   run.start_path(increment_radians, link);       // the first point, now
//   PacedStop stop = draw_paced(platform, keyboard, run, 3000);
//   stop.key_text;  stop.points;                 // the key that ended it; points shown
//
// Between batches the program sleeps in the platform until the next batch is
// due or a key arrives. Every point is followed by the same poll as a run at
// full speed, so a key ends the run at once, and the screen always shows the
// run's first `points` points.
#pragma once

#include <cstdint>
#include <string>

#include "figure/drawing_run.h"
#include "platform/platform.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {

struct PacedStop {
  std::string key_text;     // as Keyboard::poll_key gave it
  std::uint64_t points = 0;  // plotted, the first point included
};

// points_per_second >= 1; call right after start_path.
PacedStop draw_paced(Platform& platform, Keyboard& keyboard, DrawingRun& run, std::uint32_t points_per_second);

}  // namespace orbitweave
