#include "icon_scaling.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "png_rgba.h"

namespace orbitweave {
namespace {

constexpr std::uint32_t black = 0xFF000000;
constexpr std::uint32_t cyan = 0xFF00AAAA;
constexpr std::uint32_t white = 0xFFFFFFFF;

RgbaImage filled(int width, int height, std::uint32_t pixel) {
  RgbaImage image(width, height);
  image.pixels.assign(image.pixels.size(), pixel);
  return image;
}

TEST(FigureSquare, HoldsTheFarthestFigurePixelAndIgnoresTheEchoRow) {
  RgbaImage screen = filled(40, 30, black);
  screen.at(20, 15) = cyan;  // the centre
  screen.at(26, 13) = cyan;  // 6 to the right
  screen.at(18, 23) = cyan;  // 8 down: the farthest
  screen.at(0, 1) = cyan;    // the echo, above row 4
  const auto square = figure_square(screen, 20, 15, 4);
  ASSERT_TRUE(square);
  EXPECT_EQ(square->left, 12);
  EXPECT_EQ(square->top, 7);
  EXPECT_EQ(square->side, 17);

  EXPECT_FALSE(figure_square(filled(40, 30, black), 20, 15, 4)) << "an empty screen has no figure";
}

TEST(ScaleIcon, BlackBecomesTransparentWithoutDarkeningTheFigure) {
  RgbaImage screen = filled(2, 1, black);
  screen.at(0, 0) = cyan;
  const RgbaImage icon = scale_icon(screen, {0, 0, 1}, 0, 1);
  EXPECT_EQ(icon.at(0, 0), cyan) << std::hex << icon.at(0, 0);

  // A quarter of the area is figure: a quarter opaque, in the figure's own colour.
  const RgbaImage half = scale_icon(screen, {0, -1, 2}, 0, 1);
  EXPECT_EQ(half.at(0, 0), 0x4000AAAAu) << std::hex << half.at(0, 0);
}

TEST(ScaleIcon, AveragesFractionalAreasAndTreatsOutsideAsTransparent) {
  // 3 x 3 to 2 x 2: each icon pixel covers 1.5 x 1.5 source pixels, of which
  // a quarter of the centre pixel.
  RgbaImage screen = filled(3, 3, black);
  screen.at(1, 1) = white;
  const RgbaImage icon = scale_icon(screen, {0, 0, 3}, 0, 2);
  for (const std::uint32_t pixel : icon.pixels) EXPECT_EQ(pixel, 0x1CFFFFFFu) << std::hex << pixel;  // 255 / 9

  // A square reaching past the screen and into the ignored rows.
  const RgbaImage edge = scale_icon(filled(2, 2, white), {-2, 0, 4}, 1, 2);
  EXPECT_EQ(edge.at(0, 0), 0u);
  EXPECT_EQ(edge.at(1, 0), 0x80FFFFFFu) << std::hex << edge.at(1, 0);  // its top row ignored
  EXPECT_EQ(edge.at(1, 1), 0u) << "past the bottom";
}

TEST(PngRgba, WritesAndReadsBackEveryChannel) {
  RgbaImage image(3, 2);
  image.pixels = {0x00000000, 0xFF00AAAA, 0x80FF5555, 0x12345678, 0xFFFFFFFF, 0x01020304};
  const std::string path = ::testing::TempDir() + "orbitweave_icon_round_trip.png";
  std::string error;
  ASSERT_TRUE(write_png_rgba(path, image, error)) << error;
  RgbaImage back;
  ASSERT_TRUE(read_png_rgba(path, back, error)) << error;
  std::remove(path.c_str());
  EXPECT_EQ(back.width, 3);
  EXPECT_EQ(back.height, 2);
  EXPECT_EQ(back.pixels, image.pixels);

  EXPECT_FALSE(read_png_rgba(path, back, error));
  EXPECT_NE(error.find(path), std::string::npos) << error;
}

}  // namespace
}  // namespace orbitweave
