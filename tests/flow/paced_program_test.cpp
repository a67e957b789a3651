// The whole program with and without --points-per-second: the option paces
// the drawing run; without it the run is the full-speed loop, untouched.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <sstream>

#include "flow/message_set.h"
#include "flow/program_driver.h"
#include "platform/sim/sim_platform.h"

namespace orbitweave {
namespace {

// A key through the press-a-key line, increment 1 without links typed at 2 s
// (the run starts about a second later, after the star pause), and a key
// that stops the run at 5 s; the program then waits for the key after the
// stop tone, which no script gives.
struct Session {
  explicit Session(std::optional<ProgramOptions> options) {
    sim.press_key_at(SimPlatform::seconds(0.5), {'x', 45});
    sim.type_at(SimPlatform::seconds(2.0), "1\r\r");
    sim.press_key_at(SimPlatform::seconds(5.0), {'y', 21});
    try {
      options ? run_program(sim, english_messages(), report, *options) : run_program(sim, english_messages(), report);
    } catch (const SimulationIdle&) {
      idle = true;
    }
  }

  int count_colour(int colour) const {
    return static_cast<int>(std::count(sim.pixels() + 17 * screen_width, sim.pixels() + screen_width * screen_height,
                                       static_cast<std::uint8_t>(colour)));
  }

  SimPlatform sim;
  std::ostringstream report;
  bool idle = false;
};

TEST(PacedProgram, SixtyPointsASecondDrawAboutAHundredAndTwentyInTwoSeconds) {
  Session paced(ProgramOptions{.points_per_second = 60, .fatal_error_seen = {}, .run_started = {}});
  ASSERT_TRUE(paced.idle);
  EXPECT_EQ(paced.report.str(), "");
  // One wake-up a refresh while drawing, and a dot for each point but the first.
  EXPECT_GE(paced.sim.deadline_waits(), 110u);
  EXPECT_LE(paced.sim.deadline_waits(), 130u);
  EXPECT_GE(paced.count_colour(11), 100);
  EXPECT_LE(paced.count_colour(11), 130);
  EXPECT_EQ(paced.count_colour(14), 24) << "the star";
}

TEST(PacedProgram, WithoutTheOptionTheRunIsTheFullSpeedLoop) {
  Session plain(std::nullopt);
  Session zero(ProgramOptions{});
  ASSERT_TRUE(plain.idle && zero.idle);
  EXPECT_EQ(plain.sim.deadline_waits(), 0u);
  EXPECT_EQ(zero.sim.polls(), plain.sim.polls());
  EXPECT_EQ(zero.sim.waits(), plain.sim.waits());
  EXPECT_TRUE(std::equal(plain.sim.pixels(), plain.sim.pixels() + screen_width * screen_height, zero.sim.pixels()));
  EXPECT_GT(plain.count_colour(11), 1000);
}

}  // namespace
}  // namespace orbitweave
