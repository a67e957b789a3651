// The explorer's pictures as RGB at any size: the screen view (the render
// tool's 640 x 480 screen, scaled by whole numbers and centred), the smooth
// view (anti-aliased dots at the picture's resolution) and the density view
// (explore/density). A front end asks for the picture every frame; the
// painter keeps what it has and only adds the points that are new, so a
// figure beyond a frame's worth of points fills over several frames.
//
//   ExplorerPainter painter;
//   bool done = painter.paint(explorer.figure(), explorer.view(), explorer.shown_points(),
//                             1920, 1080, 1000000);        // at most 10^6 new points now
//   show(painter.rgb(), painter.width(), painter.height());  // 3 bytes a pixel, rows top down
//
// FatalError from the run (5 for a phase beyond the sine, 6 for an echo
// beyond doubles) comes out of paint; the picture then stays as it was.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "explore/density/density_count.h"
#include "explore/density/density_picture.h"
#include "explore/explorer.h"
#include "platform/screen_placement.h"  // the screen view's layout

namespace orbitweave {

class SimPlatform;
class HeadlessDrawing;

class ExplorerPainter {
 public:
  ExplorerPainter();
  ~ExplorerPainter();
  ExplorerPainter(const ExplorerPainter&) = delete;
  ExplorerPainter& operator=(const ExplorerPainter&) = delete;

  // Brings the picture up to `points` points, computing at most `budget`
  // new ones; true when it shows all of them.
  bool paint(const ExplorerFigure& figure, ExplorerView view, std::uint64_t points, int width, int height,
             std::uint64_t budget);

  const std::vector<std::uint8_t>& rgb() const { return rgb_; }
  int width() const { return width_; }
  int height() const { return height_; }
  std::uint64_t points_painted() const { return painted_; }

  DensityTone tone;  // of the density view
  // The 640 x 480 screen of the screen view, colour numbers.
  const std::uint8_t* screen() const;

 private:
  void paint_screen_rgb();
  void paint_smooth(std::uint64_t target);

  ExplorerFigure figure_;
  ExplorerView view_ = ExplorerView::density;
  int width_ = 0, height_ = 0;
  std::uint64_t painted_ = 0;
  bool valid_ = false;
  DensityTone painted_tone_;
  std::vector<std::uint8_t> rgb_;

  std::unique_ptr<SimPlatform> platform_;
  std::unique_ptr<HeadlessDrawing> drawing_;
  std::unique_ptr<DensityCounts> counts_;
  struct SmoothRun;
  std::unique_ptr<SmoothRun> smooth_;  // the smooth view's points and coverage
};

}  // namespace orbitweave
