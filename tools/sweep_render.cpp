/*
 * Draws each increment of the sweep on a screen of its own and appends that screen to one GIF,
 * which is put in place only after the last frame is written. Point counts are settled before the
 * GIF is opened. An interrupt or a fatal error abandons the GIF, and the interrupt's status
 * becomes the return value.
 */
#include "tools/sweep_render.h"

#include <unistd.h>

#include <iostream>
#include <string>
#include <vector>

#include "flow/headless_run.h"
#include "platform/files/output_set.h"
#include "platform/files/screen_gif.h"
#include "platform/sim/sim_platform.h"
#include "tools/picture_recipe.h"
#include "tools/progress_bar.h"
#include "tools/split_drawing.h"

namespace orbitweave {

int render_sweep(const RenderOptions& options, const InterruptStatus& interrupt_status) {
  const PictureOptions& picture = options.picture;
  // Every frame's count first: a period past 2^64 fails before any drawing.
  std::vector<std::uint64_t> points(picture.sweep.size(), options.points);
  std::uint64_t total = 0;
  for (std::size_t i = 0; i < points.size(); ++i) {
    std::string error;
    if (picture.points_periods > 0 &&
        !points_of_periods(picture.sweep_texts[i], options.dutch, picture.points_periods, points[i], error)) {
      std::cerr << "orbitweave-render: " << error << '\n';
      return 2;
    }
    // A sum that wraps comes out smaller than total and is held at the maximum: UINT64_MAX - 5
    // plus 10 would wrap to 4. Only the progress bar uses it.
    total = total + points[i] < total ? UINT64_MAX : total + points[i];
  }
  ScreenGifWriter gif;
  std::string error;
  if (!gif.open(options.animation, error, picture_recipe(options, RecipeOf::animation))) {
    return report_write_failure(error);
  }
  OutputSet outputs;  // placed once the stop is settled
  outputs.add(gif.output());
  ProgressBar bar(STDERR_FILENO, total, steady_now_ns());
  std::uint64_t done = 0;
  // Declared outside the try so that the handler can name the frame that failed.
  std::size_t i = 0;
  try {
    for (; i < picture.sweep.size(); ++i) {
      SimPlatform platform;
      SplitDrawing drawing(platform,
                           {.increment_degrees = picture.sweep[i],
                            .link = options.link,
                            .parameters = options.dutch ? &dutch_parameter_text() : &english_parameter_text()},
                           options.jobs);
      // The bar runs on across frames: with 1000 points each, 200 points into the third frame it
      // shows 2200.
      const bool drawn = drawing.draw_to(points[i], [&](std::uint64_t drawn_now) {
        bar.update(done + drawn_now, steady_now_ns());
        return interrupt_status() == 0;
      });
      if (!drawn) {
        gif.abandon();
        return interrupt_status();
      }
      done += points[i];
      if (!gif.add_frame(platform.pixels(), picture.frame_delay_cs, error)) return report_write_failure(error);
    }
  } catch (const FatalError& fatal) {
    gif.abandon();
    return report_fatal_error(
        fatal, "in the sweep's frame " + std::to_string(i + 1) + ", increment " + picture.sweep_texts[i]);
  }
  // Catches an interrupt that came after the last frame's final callback, such as while that frame
  // was being added.
  if (const int status = interrupt_status(); status != 0) {
    gif.abandon();
    return status;
  }
  if (!gif.finish(error)) return report_write_failure(error);
  switch (outputs.place_all(error)) {
    case Placing::done: return 0;
    case Placing::stopped: return interrupt_status();
    case Placing::failed: break;
  }
  return report_write_failure(error);
}

}  // namespace orbitweave
