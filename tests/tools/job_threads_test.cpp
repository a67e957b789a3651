// Jobs whose threads cannot all start (a process limit): the work goes on
// with the threads that did, or on the calling thread, to the same picture,
// and standard error hears of it once.
#include "tools/job_threads.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "tools/sheet_cells.h"
#include "tools/sheet_layout.h"
#include "tools/split_drawing.h"

namespace orbitweave {
namespace {

using Picture = std::vector<std::uint8_t>;

// While it lives, only `allowed` more threads start.
class ThreadLimit {
 public:
  explicit ThreadLimit(int allowed) { limit_job_threads_for_testing(allowed); }
  ~ThreadLimit() { limit_job_threads_for_testing(-1); }
};

std::string fewer_jobs_line(int started, int asked) {
  return "orbitweave-render: could only start " + std::to_string(started) + " of " + std::to_string(asked) +
         " jobs (" + std::error_code(EAGAIN, std::generic_category()).message() + "): going on with " +
         std::to_string(started < 2 ? 1 : started) + "\n";
}

// The screens after each target, and what standard error was told.
std::vector<Picture> split_frames(unsigned jobs, int allowed, std::string& said) {
  const ThreadLimit limit(allowed);
  ::testing::internal::CaptureStderr();
  SimPlatform sim;
  std::vector<Picture> screens;
  {
    SplitDrawing drawing(sim, {.increment_degrees = 721, .link = true}, jobs);
    for (const std::uint64_t target : {300u, 40'000u, 200'000u, 300'000u}) {
      EXPECT_TRUE(drawing.draw_to(target, [](std::uint64_t) { return true; }));
      screens.emplace_back(sim.pixels(), sim.pixels() + screen_width * screen_height);
    }
  }
  said = ::testing::internal::GetCapturedStderr();
  return screens;
}

TEST(JobThreads, ASplitDrawingGoesOnWithTheThreadsThatStarted) {
  std::string said;
  const std::vector<Picture> whole = split_frames(8, -1, said);
  EXPECT_EQ(said, "");
  for (const int allowed : {0, 1, 3}) {
    const std::vector<Picture> fewer = split_frames(8, allowed, said);
    EXPECT_TRUE(fewer == whole) << allowed << " threads";
    EXPECT_EQ(said, fewer_jobs_line(allowed, 8));
  }
}

Picture sheet_picture(int jobs, int allowed, std::string& said, int stop_after_looks = -1) {
  const std::vector<double> increments = {1, 721, 3600.1, -12.5, 90};
  SheetLayout layout;
  std::string error;
  EXPECT_TRUE(lay_out_sheet(static_cast<int>(increments.size()), 0, layout, error));
  const ThreadLimit limit(allowed);
  ::testing::internal::CaptureStderr();
  SheetCells cells({.increments = increments, .points = 40'000}, layout);
  int looks = 0;
  const SheetOutcome outcome =
      cells.draw(jobs, [&](std::uint64_t) { return stop_after_looks < 0 || ++looks <= stop_after_looks; });
  said = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(outcome.stopped, stop_after_looks >= 0);
  EXPECT_EQ(outcome.failed_cell, -1);
  // Only the cells are drawn here; the borders around them are the PNG writer's.
  Picture drawn;
  for (int cell = 0; cell < static_cast<int>(increments.size()); ++cell) {
    for (long long y = 0; y < layout.cell_height; ++y) {
      const std::uint8_t* row = cells.pixels() + (layout.cell_top(cell) + y) * layout.width + layout.cell_left(cell);
      drawn.insert(drawn.end(), row, row + layout.cell_width);
    }
  }
  return drawn;
}

TEST(JobThreads, ASheetGoesOnWithTheThreadsThatStartedOrOnTheCallingThread) {
  std::string said;
  const Picture whole = sheet_picture(4, -1, said);
  EXPECT_EQ(said, "");
  for (const int allowed : {0, 2}) {
    EXPECT_TRUE(sheet_picture(4, allowed, said) == whole) << allowed << " threads";
    EXPECT_EQ(said, fewer_jobs_line(allowed, 4));
  }
  // Drawn on the calling thread, a stop is still heard while a cell is drawn.
  sheet_picture(4, 0, said, 2);
}

}  // namespace
}  // namespace orbitweave
