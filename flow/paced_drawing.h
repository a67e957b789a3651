// A drawing run until a key: at full speed, or at a steady number of points
// a second spread over the display's refreshes, for watching a figure grow.
//
//   run.start_path(increment_radians, link);       // the first point, now
//   std::string key = draw_until_key(platform, keyboard, run);
//   PacedStop stop = draw_paced(platform, keyboard, run, 3000);
//   stop.key_text;  stop.points;                 // the key that ended it; points shown
//
// At full speed a poll follows every point, or, where the platform's polls
// may be spaced, every block of points plotted at once (a few microseconds):
// either way the run ends after the point at which the key was seen, and the
// screen shows exactly the points so far.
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

// Points plotted at once between two polls where the platform's polls may be spaced.
inline constexpr std::uint64_t points_per_spaced_poll = 256;

// Call right after start_path; the key's text, as Keyboard::poll_key gave it.
std::string draw_until_key(Platform& platform, Keyboard& keyboard, DrawingRun& run);

// points_per_second >= 1; call right after start_path.
PacedStop draw_paced(Platform& platform, Keyboard& keyboard, DrawingRun& run, std::uint32_t points_per_second);

}  // namespace orbitweave
