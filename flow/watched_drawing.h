// A drawing run that a window watches (platform/run_watch.h): the points are
// counted for the window's title, and the pace is the window's, which its
// user may change while the run goes on (full speed, or N points a second
// paced as draw_paced paces them).
//
//   run.start_path(increment_radians, link);           // the first point, now
//   std::string key = draw_watched(platform, keyboard, run, watch, {137.5, link});
//
// The screen is the same as the unwatched run's (draw_until_key, draw_paced):
// the run's first points, polled for a key as those poll, and the key that
// ends it is returned. The watch hears run_started first and run_stopped with the
// points the screen shows last.
#pragma once

#include <string>

#include "figure/drawing_run.h"
#include "platform/platform.h"
#include "platform/run_watch.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {

struct WatchedRun {
  double increment_degrees = 0;  // as typed, for the title
  bool link = false;
};

std::string draw_watched(Platform& platform, Keyboard& keyboard, DrawingRun& run, RunWatch& watch,
                         const WatchedRun& about);

}  // namespace orbitweave
