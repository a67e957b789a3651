/*
 * Draws strokes into a framebuffer, lets copy_changes bring a second buffer up to date, and checks
 * that the two become equal and that the changes come back as bands of rows, widened to
 * eight-pixel words. A second call on the same buffers must then report nothing. The other test
 * overfills the band list.
 */
#include "platform/sdl/window/screen_changes.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace orbitweave {
namespace {

// A horizontal run starting at row y, column x; the row comes first here, while ScreenRect puts x
// first.
struct Stroke {
  int y, x, length;
};

struct ChangesCase {
  const char* what;
  std::vector<Stroke> strokes;
  std::vector<ScreenRect> bands;
};

TEST(ScreenChanges, BandsCoverWhatChangedInWholeWords) {
  // In the three-row case the pixels lie in the words starting at 96, 296 and 200, so the band
  // runs from 96 to 304, 208 wide.
  const std::vector<ChangesCase> cases = {
      {"nothing", {}, {}},
      {"one pixel: its word of eight", {{10, 13, 1}}, {{8, 10, 8, 1}}},
      {"a stroke across two words", {{0, 6, 4}}, {{0, 0, 16, 1}}},
      {"rows next to each other make one band", {{5, 100, 1}, {6, 300, 1}, {7, 200, 1}}, {{96, 5, 208, 3}}},
      {"a gap starts a new band", {{5, 0, 1}, {7, 0, 1}}, {{0, 5, 8, 1}, {0, 7, 8, 1}}},
      {"the last pixel", {{479, 639, 1}}, {{632, 479, 8, 1}}},
  };
  for (const ChangesCase& c : cases) {
    std::vector<std::uint8_t> framebuffer(screen_bytes, 0);
    std::vector<std::uint8_t> shown(screen_bytes, 0);
    for (const Stroke& s : c.strokes) {
      for (int i = 0; i < s.length; ++i) framebuffer[static_cast<std::size_t>(s.y * screen_width + s.x + i)] = 9;
    }
    ScreenChanges changes;
    copy_changes(framebuffer.data(), shown.data(), changes);
    EXPECT_EQ(shown, framebuffer) << c.what;
    ASSERT_EQ(changes.count, static_cast<int>(c.bands.size())) << c.what;
    for (std::size_t i = 0; i < c.bands.size(); ++i) EXPECT_EQ(changes.bands[i], c.bands[i]) << c.what << ", band " << i;

    ScreenChanges again;  // the copy is what is shown now: nothing left
    copy_changes(framebuffer.data(), shown.data(), again);
    EXPECT_FALSE(again.any()) << c.what;
  }
}

TEST(ScreenChanges, PastTheLastBandTheLastOneGrowsToHoldTheRest) {
  std::vector<std::uint8_t> framebuffer(screen_bytes, 0);
  std::vector<std::uint8_t> shown(screen_bytes, 0);
  // Pixel k sits alone on row 10k in word k, so no two rows touch. Pixels 0 to 14 take a band
  // each; 15 to 19 share the last, five words or 40 columns wide.
  for (int k = 0; k < 20; ++k) framebuffer[static_cast<std::size_t>((10 * k) * screen_width + 8 * k)] = 1;
  ScreenChanges changes;
  copy_changes(framebuffer.data(), shown.data(), changes);
  ASSERT_EQ(changes.count, ScreenChanges::most);
  EXPECT_EQ(changes.bands[14], (ScreenRect{112, 140, 8, 1}));
  EXPECT_EQ(changes.bands[15], (ScreenRect{120, 150, 40, 41})) << "rows 150 .. 190, columns 120 .. 159";
  EXPECT_EQ(changes.bounds(), (ScreenRect{0, 0, 160, 191}));
  EXPECT_EQ(ScreenChanges::everything().bounds(), (ScreenRect{0, 0, screen_width, screen_height}));
}

}  // namespace
}  // namespace orbitweave
