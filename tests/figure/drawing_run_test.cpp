// A run taken up after point k, and points plotted a block at a time, against
// the run stepped point by point from its start.
#include "figure/drawing_run.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/bare_screen.h"
#include "services/graphics/surface.h"

namespace orbitweave {
namespace {

bool same_bits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

TEST(DrawingRun, ResumedAfterAnyPointGoesOnAsTheWholeRun) {
  for (const bool link : {false, true}) {
    for (const double degrees : {1.0, 721.0, -12.5}) {
      for (const std::uint64_t k : {1u, 2u, 255u, 256u, 257u, 100000u}) {
        const double increment = degrees_to_radians(degrees);
        BareScreen whole_screen, resumed_screen;
        Surface whole_surface(whole_screen), resumed_surface(resumed_screen);
        whole_surface.set_screen_mode();
        resumed_surface.set_screen_mode();
        DrawingRun whole(whole_surface, english_parameter_text());
        whole.start_path(increment, link);
        whole.step_points(k - 1);
        // What points k + 1 on draw, alone, from a screen of colour 0.
        std::memset(whole_screen.pixels(), 0, std::size_t{screen_width} * screen_height);
        for (int i = 0; i < 700; ++i) whole.step_path();

        DrawingRun resumed(resumed_surface, english_parameter_text());
        resumed.resume_path(increment, link, k);
        EXPECT_EQ(resumed.points(), k);
        resumed.step_points(700);

        SCOPED_TRACE(::testing::Message() << degrees << " degrees, " << (link ? "linked" : "dots") << ", k " << k);
        EXPECT_EQ(resumed.points(), whole.points());
        for (int arm = 1; arm <= 3; ++arm) {
          EXPECT_TRUE(same_bits(resumed.figure().phase[arm], whole.figure().phase[arm])) << "arm " << arm;
        }
        EXPECT_TRUE(same_bits(resumed.path().x, whole.path().x));
        EXPECT_TRUE(same_bits(resumed.path().y, whole.path().y));
        EXPECT_EQ(std::memcmp(resumed_screen.pixels(), whole_screen.pixels(), std::size_t{screen_width} * screen_height),
                  0);
      }
    }
  }
}

}  // namespace
}  // namespace orbitweave
