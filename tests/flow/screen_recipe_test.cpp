// The recipe that pictures of the program's screen carry: the run on the
// screen, its exact number of points, and the build's language; nothing
// before a run has a point.
#include "flow/screen_recipe.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "flow/headless_run.h"
#include "flow/message_set.h"
#include "flow/program_driver.h"
#include "platform/sim/sim_platform.h"

namespace orbitweave {
namespace {

constexpr std::uint64_t seconds(double s) { return SimPlatform::seconds(s); }

TEST(ScreenRecipe, NamesTheProgramVersionAndTheRendersOptions) {
  EXPECT_EQ(screen_recipe("orbitweave", 3600.1, true, 1234, false),
            "orbitweave " ORBITWEAVE_VERSION "; --increment 3600.1 --link --points 1234 --language en");
  EXPECT_EQ(screen_recipe("baanweving", -0.25, false, 1, true),
            "baanweving " ORBITWEAVE_VERSION "; --increment -0.25 --points 1 --language nl");
  EXPECT_EQ(screen_recipe("orbitweave", 0.1 + 0.2, false, 5, false),
            "orbitweave " ORBITWEAVE_VERSION "; --increment 0.30000000000000004 --points 5 --language en")
      << "the shortest text of the very double";
}

TEST(ScreenRecipe, TheProgramDescribesItsScreenWithThePointsDrawn) {
  for (const MessageSet* messages : {&english_messages(), &dutch_messages()}) {
    SCOPED_TRACE(messages->program_name);
    SimPlatform sim;
    sim.press_key_at(seconds(0.5), {'x', 45});
    sim.type_at(seconds(2.0), "721\r-\r");
    sim.press_key_at(seconds(3.2), {'y', 21});
    std::ostringstream report;
    try {
      run_program(sim, *messages, report);
    } catch (const SimulationIdle&) {
    }
    // The stop tone's wait comes after the run: the recipe names its points.
    const std::string recipe = sim.recipe_at_last_wait();
    const std::string start = std::string(messages->program_name) + " " ORBITWEAVE_VERSION "; --increment 721 --link --points ";
    ASSERT_EQ(recipe.rfind(start, 0), 0u) << recipe;
    const std::uint64_t points = std::stoull(recipe.substr(start.size()));
    const bool dutch = messages == &dutch_messages();
    EXPECT_EQ(recipe.substr(recipe.size() - 14), dutch ? " --language nl" : " --language en");
    // The screen, waiting for the key after the stop tone, is that of a
    // render of so many points.
    SimPlatform headless;
    draw_headless_run(headless, {.increment_degrees = 721, .link = true, .points = points,
                                 .parameters = &messages->parameter_text});
    int differing = 0;
    for (int i = 0; i < screen_width * screen_height; ++i) {
      differing += sim.pixels()[i] != headless.pixels()[i];
    }
    EXPECT_EQ(differing, 0) << "pixels differ from a render of " << points << " points";
    EXPECT_EQ(sim.picture_recipe(), "") << "nothing once the program has ended";
  }
}

}  // namespace
}  // namespace orbitweave
