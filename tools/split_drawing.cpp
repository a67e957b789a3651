#include "tools/split_drawing.h"

#include <algorithm>
#include <bit>
#include <chrono>
#include <cstring>

#include "figure/drawing_run.h"
#include "platform/bare_screen.h"
#include "platform/screen_pixel.h"
#include "tools/job_threads.h"

namespace orbitweave {
namespace {

// Points drawn between two calls of keep_going on the calling thread: a few
// milliseconds of work, as the render tool has always looked.
constexpr std::uint64_t points_per_look = 16384;
constexpr auto worker_look = std::chrono::milliseconds(10);
constexpr std::size_t screen_bytes = std::size_t{screen_width} * screen_height;
// Points drawn between two looks at whether a chunk is to stop.
constexpr std::uint64_t points_per_piece = 4096;

// Points first .. last (the run's first point is 1, and first >= 2) onto
// `surface`, as the run would draw them. `progress(n)` is told of every n
// points drawn and stops the drawing by returning false.
template <class Progress>
bool draw_points(const HeadlessRun& run, std::uint64_t first, std::uint64_t last, Surface& surface,
                 Progress&& progress) {
  DrawingRun drawing(surface, *run.parameters);
  drawing.resume_path(degrees_to_radians(run.increment_degrees), run.link, first - 1);
  // Counted down, not up to `last`: the last point may be the largest number.
  for (std::uint64_t left = last - first + 1; left > 0;) {
    const std::uint64_t count = std::min(points_per_piece, left);
    drawing.step_points(count);
    left -= count;
    if (!progress(count)) return false;
  }
  return true;
}

}  // namespace

// THREADING: chunk and active are set by the calling thread before it bumps
// the round, and read by the worker after it has seen the round; error is
// set by the worker before it counts itself done, and read by the calling
// thread after the last has. The mutex orders both.
struct SplitDrawing::Worker {
  BareScreen mask;
  Surface surface{mask};
  Chunk chunk;
  bool active = false;  // has a chunk this round
  std::exception_ptr error;
};

SplitDrawing::SplitDrawing(Platform& platform, const HeadlessRun& run, unsigned jobs)
    : run_(run),
      jobs_(std::clamp(jobs, 1u, max_jobs)),
      first_(platform, run),
      screen_(platform),
      colour_(static_cast<std::uint8_t>(run_point_colour(run.link))),
      points_drawn_(first_.points_drawn()),
      most_workers_(jobs_) {}

SplitDrawing::~SplitDrawing() {
  {
    const Lock lock(mutex_);
    quit_ = true;
  }
  start_.notify_all();
  for (std::thread& thread : threads_) thread.join();
}

bool SplitDrawing::draw_to(std::uint64_t points, const std::function<bool(std::uint64_t)>& keep_going) {
  if (points <= points_drawn_) return true;
  if (jobs_ == 1) {
    while (first_.points_drawn() < points) {
      const std::uint64_t drawn = first_.points_drawn();
      first_.draw_to(points - drawn > points_per_look ? drawn + points_per_look : points);
      points_drawn_ = first_.points_drawn();
      if (!keep_going(points_drawn_)) return false;
    }
    return true;
  }
  const std::uint64_t range = points - points_drawn_;
  const std::uint64_t wanted = std::min<std::uint64_t>(
      jobs_, range / min_chunk_points + (range % min_chunk_points != 0 ? 1 : 0));
  const std::uint64_t chunks = wanted > 1 ? start_workers(wanted) : 1;
  return chunks <= 1 ? draw_here(points, keep_going) : draw_split(points, chunks, keep_going);
}

std::size_t SplitDrawing::start_workers(std::uint64_t chunks) {
  const std::size_t wanted = static_cast<std::size_t>(std::min<std::uint64_t>(chunks, most_workers_));
  std::string reason;
  std::uint64_t round = 0;  // a new worker waits for the next round
  {
    const Lock lock(mutex_);
    round = round_;
  }
  while (workers_.size() < wanted) {
    workers_.push_back(std::make_unique<Worker>());
    Worker& worker = *workers_.back();
    if (!start_job_thread(threads_, [this, &worker, round] { work(worker, round); }, reason)) {
      workers_.pop_back();
      // Once: from now on the work is shared among those there are, and
      // with fewer than two the calling thread draws it all.
      most_workers_ = workers_.size();
      say_fewer_jobs(workers_.size(), jobs_, workers_.size() < 2 ? 1 : workers_.size(), reason);
      break;
    }
  }
  return std::min(wanted, workers_.size());
}

bool SplitDrawing::draw_here(std::uint64_t points, const std::function<bool(std::uint64_t)>& keep_going) {
  std::uint64_t drawn = points_drawn_, looked = drawn;
  const bool done = draw_points(run_, points_drawn_ + 1, points, screen_, [&](std::uint64_t count) {
    drawn += count;
    if (drawn - looked < points_per_look && drawn < points) return true;
    looked = drawn;
    return keep_going(drawn);
  });
  if (!done) return false;
  points_drawn_ = points;
  return true;
}

bool SplitDrawing::draw_split(std::uint64_t points, std::uint64_t chunks,
                              const std::function<bool(std::uint64_t)>& keep_going) {
  // As equal as whole points allow.
  const std::uint64_t range = points - points_drawn_;
  const std::uint64_t base = range / chunks, extra = range % chunks;
  progress_ = 0;
  stop_ = false;
  {
    const Lock lock(mutex_);
    std::uint64_t first = points_drawn_ + 1;
    for (std::size_t i = 0; i < workers_.size(); ++i) {
      Worker& w = *workers_[i];
      w.active = i < chunks;
      w.error = nullptr;
      if (!w.active) continue;
      const std::uint64_t size = base + (i < extra ? 1 : 0);
      w.chunk = {first, first + size - 1};
      first += size;
    }
    busy_ = workers_.size();
    ++round_;
  }
  start_.notify_all();

  bool going = true;
  std::exception_ptr look_error;
  {
    Lock lock(mutex_);
    while (busy_ > 0) {
      const auto look_at = std::chrono::steady_clock::now() + worker_look;
      while (busy_ > 0 && done_.wait_until(lock, look_at) == std::cv_status::no_timeout) {
      }
      if (busy_ == 0 || !going) continue;
      lock.unlock();
      try {
        going = keep_going(points_drawn_ + progress_.load(std::memory_order_relaxed));
      } catch (...) {
        look_error = std::current_exception();
        going = false;
      }
      if (!going) stop_ = true;
      lock.lock();
    }
  }
  if (look_error) std::rethrow_exception(look_error);
  for (std::size_t i = 0; i < chunks; ++i) {
    if (workers_[i]->error) std::rethrow_exception(workers_[i]->error);
  }
  if (!going) return false;
  merge(chunks);
  points_drawn_ = points;
  return keep_going(points_drawn_);
}

void SplitDrawing::work(Worker& worker, std::uint64_t seen) {
  for (;;) {
    {
      Lock lock(mutex_);
      while (!quit_ && round_ == seen) start_.wait(lock);
      if (quit_) return;
      seen = round_;
    }
    if (worker.active) {
      try {
        worker.surface.set_screen_mode();
        draw_points(run_, worker.chunk.first, worker.chunk.last, worker.surface, [this](std::uint64_t count) {
          progress_.fetch_add(count, std::memory_order_relaxed);
          return !stop_.load(std::memory_order_relaxed);
        });
      } catch (...) {
        worker.error = std::current_exception();
        stop_ = true;
      }
    }
    const Lock lock(mutex_);
    if (--busy_ == 0) done_.notify_all();
  }
}

// Every pixel that any mask has set takes the colour; eight at a time.
void SplitDrawing::merge(std::size_t masks) {
  std::uint8_t* screen = screen_.pixels();
  const auto colour = colour_;
  for (std::size_t at = 0; at < screen_bytes; at += 8) {
    std::uint64_t any = 0;
    for (std::size_t m = 0; m < masks; ++m) {
      std::uint64_t word;
      // Copied rather than read through a cast pointer, which keeps clear of the alignment and
      // aliasing rules.
      std::memcpy(&word, workers_[m]->mask.pixels() + at, sizeof word);
      any |= word;
    }
    if (any == 0) continue;
    for (std::size_t b = 0; b < 8; ++b) {
      // Finds the byte that lies at offset b in memory: for b = 2 the shift is 16 on a
      // little-endian machine and 40 on a big-endian one.
      const std::size_t shift = std::endian::native == std::endian::little ? 8 * b : 8 * (7 - b);
      if (((any >> shift) & 0xff) != 0) store_pixel(screen + at + b, colour);
    }
  }
}

}  // namespace orbitweave
