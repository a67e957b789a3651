/*
 * Renders one run as an RGB PNG, either from point counts per pixel put through a tone curve or
 * from the explorer painter's smooth view. Both routes open the output, compute while updating a
 * progress bar and polling the interrupt, then hand pixels and recipe to write_rgb_png. Their
 * result is an exit status: the interrupt's own, which is 0 when there was none, or that of the
 * reported failure.
 */
#include "tools/density_render.h"

#include <unistd.h>


#include "explore/density/density_count.h"
#include "explore/density/density_picture.h"
#include "explore/explorer_painter.h"
#include "platform/files/file_output.h"
#include "platform/files/rgb_png.h"
#include "platform/platform.h"
#include "tools/picture_options.h"
#include "tools/picture_recipe.h"
#include "tools/progress_bar.h"

namespace orbitweave {

PngTexts recipe_text(const RenderOptions& options) {
  const std::string recipe = picture_recipe(options);
  // An empty recipe gives no text chunk at all rather than one with an empty value.
  if (recipe.empty()) return {};
  return {{std::string(picture_recipe_keyword), recipe}};
}

namespace {

// The pixels of the print of the same options: a page's within its margin.
DensityGrid density_grid_of(const RenderOptions& options) {
  // A page brings its own scale and centre along with its size; the plain grid below is made from
  // width and height alone.
  if (options.picture.page) {
    const PrintGeometry raster = print_setup(options).raster;
    return {.width = raster.width, .height = raster.height, .scale = raster.scale, .centre_x = raster.centre_x,
            .centre_y = raster.centre_y};
  }
  // print_width decides for both measures: when it is 0, print_height is ignored too and the
  // screen's size is used.
  return density_grid(options.print_width > 0 ? options.print_width : screen_width,
                      options.print_width > 0 ? options.print_height : screen_height);
}

}  // namespace

int render_density(const RenderOptions& options, const InterruptStatus& interrupt_status) {
  const DensityGrid grid = density_grid_of(options);
  const int width = grid.width, height = grid.height;
  DensityTone tone;
  read_density_palette(options.palette, tone.palette);
  tone.gamma = options.gamma;
  FileOutput out;
  std::string error;
  // The output opens first, so that a bad target fails before a long count.
  if (!out.open(options.output, error)) return report_write_failure(error);
  try {
    DensityCounts counts(grid);
    ProgressBar bar(STDERR_FILENO, options.points, steady_now_ns());
    // The callback gets the number of points done so far, and its false result asks the count to
    // stop.
    const bool counted = count_density(
        {.increment_degrees = options.increment,
         .parameters = options.dutch ? &dutch_parameter_text() : &english_parameter_text()},
        options.points, options.jobs, counts, [&](std::uint64_t done) {
          bar.update(done, steady_now_ns());
          return interrupt_status() == 0;
        });
    // An interrupt may also arrive after the last callback, when the count is complete; the second
    // test keeps that picture from being written.
    if (!counted || interrupt_status() != 0) {
      out.abandon();
      return interrupt_status();
    }
    const std::vector<std::uint8_t> rgb = density_rgb(counts, tone);
    if (!write_rgb_png(out, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height), rgb.data(),
                       recipe_text(options),
                       error)) {
      // An interrupt outranks the write error: its status is returned and no write failure is
      // reported.
      if (const int status = interrupt_status(); status != 0) return status;
      return report_write_failure(error);
    }
  } catch (const FatalError& fatal) {
    out.abandon();
    return report_fatal_error(fatal);
  }
  return interrupt_status();
}

int render_smooth(const RenderOptions& options, const InterruptStatus& interrupt_status) {
  const int width = options.print_width > 0 ? options.print_width : screen_width;
  const int height = options.print_width > 0 ? options.print_height : screen_height;
  FileOutput out;
  std::string error;
  if (!out.open(options.output, error)) return report_write_failure(error);
  try {
    const ExplorerFigure figure{.increment = options.increment, .link = options.link, .points = options.points};
    ExplorerPainter painter;
    ProgressBar bar(STDERR_FILENO, options.points, steady_now_ns());
    // A piece at a time, between looks at the interrupt.
    while (!painter.paint(figure, ExplorerView::smooth, options.points, width, height, 1 << 18)) {
      // The painter keeps its progress between calls, so it is made once outside the loop and each
      // round carries on with the same figure.
      bar.update(painter.points_painted(), steady_now_ns());
      if (interrupt_status() != 0) {
        out.abandon();
        return interrupt_status();
      }
    }
    // The pixels belong to the painter, which therefore has to live until the write is over.
    if (!write_rgb_png(out, static_cast<std::uint32_t>(width), static_cast<std::uint32_t>(height),
                       painter.rgb().data(), recipe_text(options), error)) {
      if (const int status = interrupt_status(); status != 0) return status;
      return report_write_failure(error);
    }
  } catch (const FatalError& fatal) {
    out.abandon();
    return report_fatal_error(fatal);
  }
  return interrupt_status();
}

}  // namespace orbitweave
