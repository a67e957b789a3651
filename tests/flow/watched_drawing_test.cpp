// A drawing run watched by a window, on the simulated machine: the count the
// watch hears is the run's, the screen that count's picture, a pace that
// never changes paces as an unwatched run does, and a pace changed mid-run
// takes over at once. The wheel's ladder of paces, too.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "figure/drawing_run.h"
#include "flow/paced_drawing.h"
#include "flow/watched_drawing.h"
#include "platform/forwarding_platform.h"
#include "platform/run_watch.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {
namespace {

struct Machine {
  Machine() : surface(sim), keyboard(sim), path(surface, english_parameter_text()) {
    surface.set_screen_mode();
    path.start_path(degrees_to_radians(137.5), false);
  }
  bool same_screen(const Machine& other) const {
    return std::equal(sim.pixels(), sim.pixels() + screen_width * screen_height, other.sim.pixels());
  }

  SimPlatform sim;
  Surface surface;
  Keyboard keyboard;
  DrawingRun path;
};

// The run's first `points` points, drawn with no keys and no watch.
bool shows_points(const Machine& machine, std::uint64_t points) {
  Machine reference;
  for (std::uint64_t i = 1; i < points; ++i) reference.path.step_path();
  return machine.same_screen(reference);
}

// A watch whose pace changes once the run has told it `from` points.
class ScriptedWatch final : public RunWatch {
 public:
  explicit ScriptedWatch(std::vector<std::pair<std::uint64_t, std::uint32_t>> paces) : paces_(std::move(paces)) {}

  void run_started(double increment_degrees, bool linked) override {
    ++starts;
    started_with = {increment_degrees, linked};
  }
  void run_progress(std::uint64_t points) override {
    EXPECT_GE(points, told) << "the count never goes back";
    told = points;
    ++progress_calls;
  }
  void run_stopped(std::uint64_t points) override { stopped_at = points; }
  void run_left() override {}
  std::uint32_t pace() override {
    std::uint32_t pace = 0;
    for (const auto& [from, value] : paces_) {
      if (told >= from) pace = value;
    }
    return pace;
  }

  int starts = 0;
  std::pair<double, bool> started_with;
  std::uint64_t told = 0;
  std::uint64_t progress_calls = 0;
  std::uint64_t stopped_at = 0;

 private:
  std::vector<std::pair<std::uint64_t, std::uint32_t>> paces_;
};

TEST(WatchedDrawing, AtFullSpeedTheCountToldIsThePictureShownAndTheKeyEndsIt) {
  Machine machine;
  machine.sim.press_key_at(SimPlatform::seconds(0.2), {'x', 45});
  ScriptedWatch watch({{0, 0}});
  EXPECT_EQ(draw_watched(machine.sim, machine.keyboard, machine.path, watch, {137.5, false}), "x");
  EXPECT_EQ(watch.starts, 1);
  EXPECT_EQ(watch.started_with, std::make_pair(137.5, false));
  EXPECT_GT(watch.stopped_at, 3 * 4096u) << "a run long enough to be told several counts";
  EXPECT_GE(watch.progress_calls, watch.stopped_at / 4096);
  EXPECT_EQ(machine.sim.waits(), 0u) << "full speed never sleeps";
  EXPECT_TRUE(shows_points(machine, watch.stopped_at));
  EXPECT_FALSE(shows_points(machine, watch.stopped_at - 1));
}

// The simulated machine with the window's spaced polls: a block of points
// between two looks for a key.
class SpacedPolls final : public ForwardingPlatform {
 public:
  using ForwardingPlatform::ForwardingPlatform;
  bool polls_may_be_spaced() override { return true; }
};

TEST(WatchedDrawing, WithTheWindowsSpacedPollsTheCountIsStillThePictureShown) {
  Machine machine;
  machine.sim.press_key_at(SimPlatform::seconds(2), {'x', 45});
  SpacedPolls spaced(machine.sim);
  Keyboard keyboard(spaced);
  // Told after blocks of 256: at 20481 points down to 1000 a second, from 21000 full speed again.
  ScriptedWatch watch({{0, 0}, {20000, 1000}, {21000, 0}});
  EXPECT_EQ(draw_watched(spaced, keyboard, machine.path, watch, {137.5, false}), "x");
  EXPECT_GT(watch.stopped_at, 21000u + 4096u);
  EXPECT_GT(machine.sim.deadline_waits(), 0u) << "paced for a while";
  EXPECT_TRUE(shows_points(machine, watch.stopped_at));
}

TEST(WatchedDrawing, AFixedPaceDrawsAsTheUnwatchedPacedRun) {
  Machine watched, unwatched;
  watched.sim.press_key_at(SimPlatform::seconds(1.5), {'x', 45});
  unwatched.sim.press_key_at(SimPlatform::seconds(1.5), {'x', 45});
  ScriptedWatch watch({{0, 2000}});
  draw_watched(watched.sim, watched.keyboard, watched.path, watch, {137.5, false});
  const PacedStop stop = draw_paced(unwatched.sim, unwatched.keyboard, unwatched.path, 2000);
  EXPECT_EQ(watch.stopped_at, stop.points);
  EXPECT_EQ(watched.sim.waits(), unwatched.sim.waits());
  EXPECT_EQ(watched.sim.now(), unwatched.sim.now());
  EXPECT_TRUE(watched.same_screen(unwatched));
}

TEST(WatchedDrawing, APaceChangedMidRunTakesOverAndTheCountStaysExact) {
  Machine machine;
  machine.sim.press_key_at(SimPlatform::seconds(3), {'x', 45});
  // Full speed, told every 4096 points: from the count 8193 on 1000 points
  // a second, until 9000, then full speed again.
  ScriptedWatch watch({{0, 0}, {8000, 1000}, {9000, 0}});
  draw_watched(machine.sim, machine.keyboard, machine.path, watch, {137.5, false});
  EXPECT_GT(watch.stopped_at, 9000u + 4096u) << "back at full speed";
  // 807 points at 1000 a second: 0.8 s, one sleep a refresh of 60 Hz.
  EXPECT_GE(machine.sim.deadline_waits(), 45u);
  EXPECT_LE(machine.sim.deadline_waits(), 50u);
  EXPECT_TRUE(shows_points(machine, watch.stopped_at));
}

TEST(PaceLadder, StepsFromFullSpeedDownToAHundredAndBack) {
  struct Case {
    std::uint32_t pace;
    int steps;
    std::uint32_t expected;
  };
  const Case cases[] = {
      {0, 1, 0},           {0, -1, 1000000},   {1000000, 1, 0},  {1000000, -1, 300000}, {300, -1, 100},
      {100, -1, 100},      {100, -5, 100},     {100, 1, 300},    {0, -9, 100},          {100, 9, 0},
      {2000, 1, 3000},     {2000, -1, 1000},   {50, -1, 50},     {50, 1, 100},          {5000000, 1, 0},
      {5000000, -1, 1000000}, {3000, 0, 3000},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pace_step(c.pace, c.steps), c.expected) << c.pace << " by " << c.steps;
  }
  const auto ladder = pace_ladder();
  EXPECT_EQ(ladder.front(), 0u);
  EXPECT_EQ(ladder.back(), 100u);
}

}  // namespace
}  // namespace orbitweave
