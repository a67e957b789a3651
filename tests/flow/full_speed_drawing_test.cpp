// The full-speed drawing loop: where the platform's polls may be spaced (the
// window's), a key still ends the run with the screen of exactly the points
// drawn, and the simulation keeps its poll after every point.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <string>

#include "figure/drawing_run.h"
#include "flow/paced_drawing.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"

namespace orbitweave {
namespace {

// The simulated machine, its polls counted, a key arriving at a chosen poll
// and the polls allowed to be spaced as on a real machine when asked.
class PollCountingPlatform final : public Platform {
 public:
  PollCountingPlatform(bool spaced, std::uint64_t key_at_poll) : spaced_(spaced), key_at_poll_(key_at_poll) {}

  void open_screen() override { sim_.open_screen(); }
  void close_screen() override { sim_.close_screen(); }
  std::uint8_t* pixels() override { return sim_.pixels(); }
  bool key_waiting() override { return ++polls_ >= key_at_poll_; }
  bool polls_may_be_spaced() override { return spaced_; }
  bool take_key(Key& key) override {
    if (polls_ < key_at_poll_ || taken_) return false;
    key = Key{'x', 0x2d};
    taken_ = true;
    return true;
  }
  void discard_keys() override {}
  bool break_request() override { return false; }
  void clear_break_request() override {}
  bool key_down_mark() override { return false; }
  void clear_key_down_mark() override {}
  std::uint32_t tick_count() override { return sim_.tick_count(); }
  std::uint64_t steady_ns() override { return sim_.steady_ns(); }
  int refresh_hz() override { return sim_.refresh_hz(); }
  void wait_until(unsigned, std::uint32_t, std::uint64_t) override {}
  void set_tone(std::uint16_t) override {}
  void tone_off() override {}
  void start_units(UnitListener&) override {}
  void stop_units() override {}
  void hold_units() override {}
  void release_units() override {}
  void wait_for_unit() override {}

  std::uint64_t polls() const { return polls_; }

 private:
  SimPlatform sim_;
  bool spaced_;
  std::uint64_t key_at_poll_;
  std::uint64_t polls_ = 0;
  bool taken_ = false;
};

// The screen of a run of exactly `points` points, drawn one by one.
std::string screen_after(double degrees, bool link, std::uint64_t points) {
  SimPlatform sim;
  Surface surface(sim);
  surface.set_screen_mode();
  DrawingRun run(surface, english_parameter_text());
  run.start_path(degrees_to_radians(degrees), link);
  for (std::uint64_t i = 1; i < points; ++i) run.step_path();
  return {reinterpret_cast<const char*>(sim.pixels()), std::size_t{screen_width} * screen_height};
}

TEST(FullSpeedDrawing, AKeyEndsTheRunOnTheScreenOfThePointsDrawn) {
  for (const bool spaced : {false, true}) {
    for (const bool link : {false, true}) {
      for (const std::uint64_t key_at_poll : {1u, 2u, 7u, 300u}) {
        PollCountingPlatform platform(spaced, key_at_poll);
        Surface surface(platform);
        surface.set_screen_mode();
        Keyboard keyboard(platform);
        DrawingRun run(surface, english_parameter_text());
        run.start_path(degrees_to_radians(721), link);
        EXPECT_EQ(draw_until_key(platform, keyboard, run), "x");
        SCOPED_TRACE(::testing::Message() << (spaced ? "spaced polls, " : "a poll a point, ")
                                          << (link ? "linked" : "dots") << ", key at poll " << key_at_poll);
        // A poll after every point, or after every block where polls may be spaced.
        EXPECT_EQ(run.points(), spaced ? 1 + 256 * key_at_poll : 1 + key_at_poll);
        const std::string screen(reinterpret_cast<const char*>(platform.pixels()),
                                 std::size_t{screen_width} * screen_height);
        EXPECT_TRUE(screen == screen_after(721, link, run.points()));
      }
    }
  }
}

}  // namespace
}  // namespace orbitweave
