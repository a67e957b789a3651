/*
 * Checks that ScreenshotHandoff gathers presses from ask(), copies the framebuffer in take() and
 * hands picture, press count and recipe over once in taken(). One test fixes the order of calls on
 * a single thread, the other asks from a second thread.
 */
#include "platform/sdl/screenshot_handoff.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

namespace orbitweave {
namespace {

TEST(ScreenshotHandoff, ThePictureIsTheFramebufferAtTheTakeForEveryPressBeforeIt) {
  ScreenshotHandoff shots;
  ScreenPicture framebuffer{};
  ScreenPicture picture{};
  int presses = 0;
  std::string recipe;
  EXPECT_FALSE(shots.asked());
  shots.take(framebuffer.data(), "nothing");  // nothing asked: nothing taken
  EXPECT_FALSE(shots.taken(picture, presses, recipe));

  shots.ask();
  shots.ask();
  EXPECT_TRUE(shots.asked());
  // Changed after the asks but before the take, so 12 in the picture shows that the take decides.
  framebuffer[7] = 12;
  shots.take(framebuffer.data(), "what drew it");
  framebuffer[7] = 3;  // drawn after the take: not in the picture
  EXPECT_FALSE(shots.asked());
  ASSERT_TRUE(shots.taken(picture, presses, recipe));
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(picture[7], 12);
  EXPECT_EQ(recipe, "what drew it") << "the recipe of the take goes with its picture";
  EXPECT_FALSE(shots.taken(picture, presses, recipe)) << "each picture is handed over once";
}

TEST(ScreenshotHandoff, AsksFromAnotherThreadAreAllTaken) {
  ScreenshotHandoff shots;
  ScreenPicture framebuffer{};
  constexpr int asks = 1000;
  std::thread asker([&] {
    for (int i = 0; i < asks; ++i) shots.ask();
  });
  ScreenPicture picture{};
  int total = 0;
  int presses = 0;
  std::string recipe;
  // Asks that fall between two takes share one picture, so the press counts are summed, not the
  // pictures.
  while (total < asks) {
    shots.take(framebuffer.data(), {});
    if (shots.taken(picture, presses, recipe)) total += presses;
  }
  asker.join();
  EXPECT_EQ(total, asks);
}

}  // namespace
}  // namespace orbitweave
