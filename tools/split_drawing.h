// A headless run drawn by several threads at once, for orbitweave-render's
// --jobs: the same screen, byte for byte, as HeadlessDrawing draws alone.
//
//   SimPlatform sim;
//   SplitDrawing drawing(sim, {.increment_degrees = 1}, 8);   // echo, star, first point
//   drawing.draw_to(1000000, [](std::uint64_t drawn) { return !interrupted; });
//   write_screen_png(out, sim.pixels(), error);
//
// Every point after the first is a dot in colour 11, or a line in colour 3
// (the colour of the first point too), drawn over the echo, the star and the
// first point. So the screen after N points is that of the first point with
// the pixels of points 2 to N set to that colour, whatever the order. A range
// of points is cut into chunks; each thread takes the run up at its chunk
// (DrawingRun::resume_path: bit for bit the state of a run stepped from the
// start), draws the chunk into a mask of its own (a line chunk starts from
// the pixel of the point before it, which the line into that point draws
// anyway), and the masks are merged into the screen. A small range is drawn on the calling thread, straight
// onto the screen. With one job everything is HeadlessDrawing's.
//
// FatalError from a point (5 for a phase beyond the sine) comes out of
// draw_to as from HeadlessDrawing: every point from the failing one on fails
// the same way, and the earliest chunk's error is the one passed on; so do
// std::bad_alloc and the like, from any thread. A thread that cannot start
// (a process limit) leaves the work to those that did, or to the calling
// thread, and says so once on standard error (tools/job_threads.h).
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <thread>
#include <vector>

#include "base/thread_safety.h"
#include "flow/headless_run.h"
#include "platform/platform.h"
#include "services/graphics/surface.h"

namespace orbitweave {

inline constexpr unsigned max_jobs = 1024;

class SplitDrawing {
 public:
  // Opens the screen and draws the run up to its first point. jobs >= 1.
  SplitDrawing(Platform& platform, const HeadlessRun& run, unsigned jobs);
  ~SplitDrawing();
  SplitDrawing(const SplitDrawing&) = delete;
  SplitDrawing& operator=(const SplitDrawing&) = delete;

  // Draws until `points` points are drawn (nothing when that many already
  // are). `keep_going(points drawn so far)` is called on this thread every
  // few milliseconds and once at the end; when it returns false the drawing
  // stops at once and draw_to returns false, the screen unfinished.
  bool draw_to(std::uint64_t points, const std::function<bool(std::uint64_t)>& keep_going);

  std::uint64_t points_drawn() const { return points_drawn_; }
  unsigned jobs() const { return jobs_; }

  // Points of a range below which it is not cut further.
  static constexpr std::uint64_t min_chunk_points = 16384;

 private:
  struct Worker;
  struct Chunk {
    std::uint64_t first = 0, last = 0;  // point numbers, the run's first point being 1
  };

  bool draw_here(std::uint64_t points, const std::function<bool(std::uint64_t)>& keep_going);
  bool draw_split(std::uint64_t points, std::uint64_t chunks, const std::function<bool(std::uint64_t)>& keep_going);
  // Workers for `chunks` chunks, as many as can start; how many there are.
  std::size_t start_workers(std::uint64_t chunks);
  void work(Worker& worker, std::uint64_t seen) EXCLUDES(mutex_);
  void merge(std::size_t masks);

  HeadlessRun run_;
  unsigned jobs_;
  HeadlessDrawing first_;  // echo, star, first point; the whole run with one job
  Surface screen_;         // the same screen, for ranges drawn on this thread
  std::uint8_t colour_;    // of every point after the first
  std::uint64_t points_drawn_;

  std::vector<std::unique_ptr<Worker>> workers_;
  std::vector<std::thread> threads_;  // threads_[i] works for workers_[i]
  std::size_t most_workers_;          // fewer than jobs_ once a thread could not start
  Mutex mutex_;
  std::condition_variable_any start_, done_;
  std::uint64_t round_ GUARDED_BY(mutex_) = 0;  // bumped to start the workers on their chunks
  std::size_t busy_ GUARDED_BY(mutex_) = 0;     // workers still on this round's chunks
  bool quit_ GUARDED_BY(mutex_) = false;
  std::atomic<std::uint64_t> progress_{0};  // points of this round drawn so far
  std::atomic<bool> stop_{false};           // this round's chunks are to end now
};

}  // namespace orbitweave
