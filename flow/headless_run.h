// A drawing run without keys or pauses, as the program's screen would show it
// after a chosen number of points: for the render tool, the benchmarks, the
// tests, and whatever else draws a figure headlessly.
//
//   SimPlatform sim;
//   draw_headless_run(sim, {.increment_degrees = 721, .link = true, .points = 2000});
//   write_screen_png("orbit.png", sim.pixels(), error);
//
//   HeadlessDrawing drawing(sim, {.increment_degrees = 1});  // echo, star, first point
//   for (std::uint64_t frame = 1; frame <= 50; ++frame) {
//     drawing.draw_to(frame * 1000);                        // points so far, the first included
//     take_frame(sim.pixels());
//   }
//
// The screen is the program's: cleared, the echo of the increment at row 1
// in colour 3, the star, the first point in colour 3, then dots in 11 or
// lines in 3. FatalError propagates: 6 for an echo beyond doubles, 5 for a
// phase beyond the sine.
#pragma once

#include <cstdint>

#include "figure/drawing_run.h"
#include "figure/figure_parameters.h"
#include "platform/platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#include "services/text/text_console.h"

namespace orbitweave {

struct HeadlessRun {
  double increment_degrees = 1;
  bool link = false;
  std::uint64_t points = 1;  // for draw_headless_run; every run has its first point
  const ParameterText* parameters = &english_parameter_text();
};

// Opens the platform's screen and draws the run up to its first point; more
// points on request. The screen stays open when it is destroyed.
class HeadlessDrawing {
 public:
  HeadlessDrawing(Platform& platform, const HeadlessRun& run);

  // Steps until `points` points are drawn; nothing when that many already are.
  void draw_to(std::uint64_t points) {
    if (run_.points() < points) run_.step_points(points - run_.points());
  }
  // One more point.
  void step_path() { run_.step_path(); }
  std::uint64_t points_drawn() const { return run_.points(); }
  const DrawingRun& run() const { return run_; }

 private:
  Surface surface_;
  Keyboard keyboard_;
  TextConsole console_;
  DrawingRun run_;
};

// The screen after run.points points.
void draw_headless_run(Platform& platform, const HeadlessRun& run);

}  // namespace orbitweave
