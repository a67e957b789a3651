/*
 * Builds a figure's picture step by step and keeps the result as RGB bytes. A call to paint
 * compares the request with what was painted last, throws the accumulated state away on a
 * mismatch, and then gives the next stretch of points to one of three renderers. These are a
 * simulated screen, per-cell counts, or a coverage map of soft dots. Each renderer's state
 * outlives the call, so painted_ must match the number of points that state holds. The RGB bytes
 * are then derived again from the whole state, not patched point by point.
 */
#include "explore/explorer_painter.h"

#include <algorithm>
#include <cmath>

#include "figure/drawing_run.h"
#include "figure/path_stepper.h"
#include "figure/phase_steps.h"
#include "figure/point_engine.h"
#include "flow/headless_run.h"
#include "platform/sim/sim_platform.h"
#include "base/vga_palette.h"

namespace orbitweave {

// The smooth view's run: the points as the engine gives them, each laid on
// the picture as a small anti-aliased square (a segment of them for lines).
// A point stands at the centre of its cell of a grid 64 times as fine as
// the picture's, decided from its exact doubles as a density picture's
// pixels are, so the picture is the same on every engine path.
struct ExplorerPainter::SmoothRun {
  FigureParameters figure;
  PathState path;
  PointEngine engine;
  PointBlock block;
  DensityGrid grid;
  DensityGrid fine;              // the grid the points stand on
  double side = 1;               // of a dot, picture pixels
  double last_x = 0, last_y = 0;  // the previous point, picture coordinates
  std::vector<float> coverage;

  static constexpr int fineness = 64;

  SmoothRun(const ExplorerFigure& shown, int width, int height)
      : grid(density_grid(width, height)), fine(density_grid(width * fineness, height * fineness)) {
    ParameterReader reader(english_parameter_text());
    load_figure_parameters(reader, figure);
    path.increment_radians = degrees_to_radians(shown.increment);
    path.link = shown.link;
    engine.start(path, figure);
    // A dot is at least one picture pixel wide, so small pictures do not lose their points to
    // faint fractions.
    side = std::max(1.0, 0.7 * grid.scale);
    coverage.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
  }

  // Adds a square of `side` centred at picture point (x, y), weighted by area.
  void dot(double x, double y, float weight) {
    const double h = side / 2;
    // Clamping cuts off what lies outside the picture. For a dot wholly outside, x0 ends up above
    // x1 and the loop does nothing: x = -5 with side 1 gives 0 and -5.
    const int x0 = std::max(0, static_cast<int>(std::floor(x - h))), x1 = std::min(grid.width - 1, static_cast<int>(std::floor(x + h)));
    const int y0 = std::max(0, static_cast<int>(std::floor(y - h))), y1 = std::min(grid.height - 1, static_cast<int>(std::floor(y + h)));
    for (int row = y0; row <= y1; ++row) {
      const double oy = std::min<double>(row + 1, y + h) - std::max<double>(row, y - h);
      if (oy <= 0) continue;
      for (int column = x0; column <= x1; ++column) {
        // The overlap of the dot with this pixel column. With side 1 and x = 10.75 the dot spans
        // 10.25 to 11.25, so column 10 gets 0.75 and column 11 gets 0.25.
        const double ox = std::min<double>(column + 1, x + h) - std::max<double>(column, x - h);
        // An edge exactly on a pixel border makes the last column empty: x = 10.5 ends at 11,
        // which leaves column 11 an overlap of 0.
        if (ox <= 0) continue;
        float& c = coverage[static_cast<std::size_t>(row) * static_cast<std::size_t>(grid.width) + column];
        // Coverage saturates at 1, which also keeps the colour products in paint_smooth within a
        // byte.
        c = std::min(1.0f, c + weight * static_cast<float>(ox * oy));
      }
    }
  }

  // A point at fine cell (column, row).
  void point(double column, double row, bool first) {
    const double x = (column + 0.5) / fineness;
    const double y = (row + 0.5) / fineness;
    // The very first point has no predecessor, so it is laid as a plain dot even when lines are
    // on.
    if (path.link && !first) {
      const double length = std::hypot(x - last_x, y - last_y);
      // Samples stand at most half a dot apart, so the line has no gaps. With side 1 and length
      // 3.2 that is ceil(6.4) = 7 samples. Sampling starts at i = 1 because the previous point has
      // already been laid.
      const int samples = std::max(1, static_cast<int>(std::ceil(length / (0.5 * side))));
      // The floor of 1e-9 avoids a division by zero when two points coincide. Together with the
      // floor of 0.5 below, the weight runs from 1 for steps up to half a dot down to 0.5 for
      // steps of a whole dot or longer.
      const float weight = static_cast<float>(std::min(1.0, 0.5 * side / std::max(length, 1e-9)));
      for (int i = 1; i <= samples; ++i) {
        const double f = static_cast<double>(i) / samples;
        dot(last_x + (x - last_x) * f, last_y + (y - last_y) * f, std::max(weight, 0.5f));
      }
    } else {
      dot(x, y, 1);
    }
    last_x = x;
    last_y = y;
  }
};

ExplorerPainter::ExplorerPainter() = default;
// Defined here because the unique_ptr members need their complete types to delete them, and the
// header only declares those types.
ExplorerPainter::~ExplorerPainter() = default;

// Null until the screen view has been painted once. A reset in paint drops drawing_ but not
// platform_, so after a change of view this still gives the last screen drawn.
const std::uint8_t* ExplorerPainter::screen() const { return platform_ ? platform_->pixels() : nullptr; }

// Returns false while points remain, and the caller then calls again with the same arguments. With
// 1000000 points and a budget of 300000 the calls reach 300000, 600000, 900000 and 1000000, and
// the fourth returns true.
bool ExplorerPainter::paint(const ExplorerFigure& figure, ExplorerView view, std::uint64_t points, int width,
                            int height, std::uint64_t budget) {
  width = std::max(width, 1);
  height = std::max(height, 1);
  points = std::max<std::uint64_t>(points, 1);
  // Another figure, view or size, or fewer points than painted: from the start.
  const bool same = valid_ && figure == figure_ && view == view_ && width == width_ && height == height_ &&
                    points >= painted_;
  // Going back to fewer points also starts over, since points already added to the counts or the
  // coverage cannot be taken out again.
  if (!same) {
    figure_ = figure;
    view_ = view;
    width_ = width;
    height_ = height;
    painted_ = 0;
    valid_ = false;
    rgb_.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 3, 0);
    drawing_.reset();
    counts_.reset();
    smooth_.reset();
  }
  // The tone is a public field that may change between calls. If only the tone changed, target
  // equals painted_, so no point is added and the density picture is just coloured again.
  const bool tone_changed = !(tone.palette == painted_tone_.palette && tone.gamma == painted_tone_.gamma);
  if (painted_ >= points && !tone_changed && valid_) return true;
  // A budget of 0 counts as 1, so repeated calls always get further.
  const std::uint64_t target = std::min(points, painted_ + std::max<std::uint64_t>(budget, 1));

  switch (view) {
    case ExplorerView::screen:
      if (!drawing_) {
        platform_ = std::make_unique<SimPlatform>();
        drawing_ = std::make_unique<HeadlessDrawing>(*platform_, HeadlessRun{.increment_degrees = figure.increment,
                                                                             .link = figure.link});
      }
      drawing_->draw_to(target);
      painted_ = drawing_->points_drawn();
      paint_screen_rgb();
      break;
    case ExplorerView::density:
      if (!counts_) counts_ = std::make_unique<DensityCounts>(density_grid(width, height));
      count_density_range({.increment_degrees = figure.increment}, painted_ + 1, target, *counts_);
      painted_ = target;
      density_rgb_into(*counts_, tone, rgb_.data());
      break;
    case ExplorerView::smooth:
      paint_smooth(target);
      painted_ = target;
      break;
  }
  painted_tone_ = tone;
  valid_ = true;
  return painted_ >= points;
}

void ExplorerPainter::paint_screen_rgb() {
  const ScreenPlacement at = screen_placement(width_, height_);
  const std::uint8_t* screen = platform_->pixels();
  for (int y = 0; y < height_; ++y) {
    // Integer division rounds towards zero, so the sign is tested first. With top 60 and scale 2,
    // y = 59 would otherwise give row 0 instead of the border.
    const int sy = (y - at.top) >= 0 ? (y - at.top) / at.scale : -1;
    std::uint8_t* row = &rgb_[static_cast<std::size_t>(y) * width_ * 3];
    for (int x = 0; x < width_; ++x) {
      const int sx = (x - at.left) >= 0 ? (x - at.left) / at.scale : -1;
      const bool inside = sx >= 0 && sx < screen_width && sy >= 0 && sy < screen_height;
      const Rgb colour = vga_palette[inside ? screen[sy * screen_width + sx] & 15 : 0];
      row[3 * x] = colour.red;
      row[3 * x + 1] = colour.green;
      row[3 * x + 2] = colour.blue;
    }
  }
}

void ExplorerPainter::paint_smooth(std::uint64_t target) {
  if (!smooth_) smooth_ = std::make_unique<SmoothRun>(figure_, width_, height_);
  SmoothRun& run = *smooth_;
  for (std::uint64_t next = painted_ + 1; next <= target;) {
    run.engine.fill(run.path, run.figure, run.block);
    // The engine fills whole blocks, of which only the points up to target are used.
    const int count =
        static_cast<int>(std::min<std::uint64_t>(static_cast<std::uint64_t>(run.block.count), target - next + 1));
    for (int i = 0; i < count; ++i) {
      double column, row;
      exact_point_cell(run.fine, run.block, i, run.path, run.figure, engine_guard_delta, column, row);
      // Points are numbered from 1, so this is true once per run. Later blocks and later calls
      // join on to last_x and last_y.
      run.point(column, row, next + i == 1);
    }
    // The phases go back to those of the last point used, not the last one computed, so the next
    // fill continues without a gap when a block was cut short. The figure counts arms from 1, the
    // block from 0.
    for (int arm = 1; arm <= FigureParameters::arm_count; ++arm) {
      run.figure.phase[arm] = run.block.phase[arm - 1][count - 1];
    }
    next += static_cast<std::uint64_t>(count);
  }
  // Light cyan over black by coverage, as the screen's dots.
  const Rgb dot = vga_palette[run.path.link ? 3 : 11];
  // Goes over the whole picture however few points were new. A channel of 200 at coverage 0.25
  // becomes 50.
  for (std::size_t i = 0; i < run.coverage.size(); ++i) {
    const float c = run.coverage[i];
    rgb_[3 * i] = static_cast<std::uint8_t>(std::lround(dot.red * c));
    rgb_[3 * i + 1] = static_cast<std::uint8_t>(std::lround(dot.green * c));
    rgb_[3 * i + 2] = static_cast<std::uint8_t>(std::lround(dot.blue * c));
  }
}

}  // namespace orbitweave
