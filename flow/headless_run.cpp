#include "flow/headless_run.h"

#include "base/pc_colours.h"

namespace orbitweave {

// The same calls, in the same order, as the driver makes from the echo to
// the first point; only the pause, which waits for time or a key, is left out.
HeadlessDrawing::HeadlessDrawing(Platform& platform, const HeadlessRun& run)
    : surface_(platform), keyboard_(platform), console_(surface_, keyboard_), run_(surface_, *run.parameters) {
  surface_.set_screen_mode();
  surface_.clear_screen();
  surface_.set_colour(pc_colours::cyan);
  console_.print_number(run.increment_degrees);
  console_.end_line();
  run_.draw_star();
  run_.start_path(degrees_to_radians(run.increment_degrees), run.link);
}

void draw_headless_run(Platform& platform, const HeadlessRun& run) {
  HeadlessDrawing drawing(platform, run);
  drawing.draw_to(run.points);
}

}  // namespace orbitweave
