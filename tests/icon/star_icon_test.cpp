// The icons as installed: every size has opaque pixels; the small ones are
// drawn at their size in whole pixels, the scalable one from the figure's path.
#include "star_icon.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "figure_svg.h"
#include "png_rgba.h"

namespace orbitweave {
namespace {

TEST(StarIcon, WholePixelsOfTheFigureColourSymmetricAboutTheMiddle) {
  for (const int size : {16, 32, 48}) {
    SCOPED_TRACE(size);
    const RgbaImage icon = draw_star_icon(size);
    int opaque = 0;
    for (const std::uint32_t pixel : icon.pixels) {
      ASSERT_TRUE(pixel == 0 || pixel == star_icon_colour) << std::hex << pixel;
      opaque += pixel != 0;
    }
    EXPECT_GT(opaque, size * size / 8);
    EXPECT_LT(opaque, size * size * 3 / 4);
    // Left and right mirror each other: the star stands upright.
    int unmatched = 0;
    for (int y = 0; y < size; ++y)
      for (int x = 0; x < size; ++x) unmatched += icon.at(x, y) != icon.at(size - 1 - x, y);
    EXPECT_LE(unmatched, opaque / 5);
    // A tip at the top middle, and each corner is empty.
    EXPECT_NE(icon.at(size / 2, 1), 0u);
    EXPECT_EQ(icon.at(0, 0), 0u);
    EXPECT_EQ(icon.at(size - 1, size - 1), 0u);
  }
}

TEST(InstalledIcons, EverySizeHasOpaquePixels) {
  for (const int size : {16, 32, 48, 64, 128, 256}) {
    const std::string path = std::string(ORBITWEAVE_ICON_DIR) + "/orbitweave-" + std::to_string(size) + ".png";
    RgbaImage icon;
    std::string error;
    ASSERT_TRUE(read_png_rgba(path, icon, error)) << error;
    EXPECT_EQ(icon.width, size);
    int opaque = 0;
    for (const std::uint32_t pixel : icon.pixels) opaque += alpha_of(pixel) == 255;
    EXPECT_GT(opaque, 0) << path;
  }
}

TEST(FigureSvg, IsThePathOfTheFigureInItsSquare) {
  const std::string svg = figure_svg({.increment_degrees = 50, .points = 1000});
  EXPECT_EQ(svg.rfind("<?xml", 0), 0u);
  EXPECT_NE(svg.find("<svg xmlns=\"http://www.w3.org/2000/svg\""), std::string::npos);
  // One move and a line to each further point.
  EXPECT_EQ(std::count(svg.begin(), svg.end(), 'M'), 1);
  EXPECT_EQ(std::count(svg.begin(), svg.end(), 'L'), 999);
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  // The first point as the program computes it (its first dot at 251, 375).
  EXPECT_NE(svg.find("d=\"M251.46 375.30 L356.53 304.54"), std::string::npos) << svg.substr(0, 400);

  std::ifstream in(std::string(ORBITWEAVE_ICON_DIR) + "/orbitweave.svg");
  const std::string built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(built, svg) << "the build's scalable icon";
}

}  // namespace
}  // namespace orbitweave
