#include "tools/icon/window_icon.h"

#include <gtest/gtest.h>

namespace orbitweave {
namespace {

// The window icon, the programs' own: the star in the middle on a
// transparent background, nearly all in the figure's cyan (its centre is
// yellow).
TEST(WindowIcon, HoldsTheFigureOnATransparentBackground) {
  const int size = window_icon_size;
  EXPECT_EQ(window_icon_64[0] >> 24, 0u);
  EXPECT_EQ(window_icon_64[size - 1] >> 24, 0u);
  EXPECT_EQ(window_icon_64[size * size - 1] >> 24, 0u);
  int opaque = 0;
  int cyan = 0;
  for (int i = 0; i < size * size; ++i) {
    const std::uint32_t pixel = window_icon_64[i];
    if (pixel >> 24 < 0x80) continue;
    ++opaque;
    const std::uint32_t red = (pixel >> 16) & 0xFF, green = (pixel >> 8) & 0xFF, blue = pixel & 0xFF;
    if (red < green && green == blue) ++cyan;
  }
  EXPECT_GT(opaque, size * size / 8);
  EXPECT_LT(opaque, size * size * 3 / 4);
  EXPECT_GE(cyan, opaque * 9 / 10);
}

}  // namespace
}  // namespace orbitweave
