// The programs' icon: one figure at every size, whole pixels where a panel
// shows it small, the same shape as the SVG that librsvg draws, and the
// build's files are these pictures.
#include "star_icon.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>

#include "png_rgba.h"

namespace orbitweave {
namespace {

constexpr int sizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// How far two pictures' alpha lies apart after `large` is averaged down to
// the size of `small`: the mean over the pixels, 0 to 1.
double shape_difference(const RgbaImage& small, const RgbaImage& large) {
  const int factor = large.width / small.width;
  double total = 0;
  for (int y = 0; y < small.height; ++y) {
    for (int x = 0; x < small.width; ++x) {
      double sum = 0;
      for (int dy = 0; dy < factor; ++dy)
        for (int dx = 0; dx < factor; ++dx) sum += alpha_of(large.at(x * factor + dx, y * factor + dy));
      total += std::fabs(sum / (factor * factor) - alpha_of(small.at(x, y))) / 255;
    }
  }
  return total / (small.width * small.height);
}

// The picture `size` pixels wide, shrunk from twice its size as a
// panel would; for sizes that do not divide 256.
RgbaImage drawn_twice_as_large(int size) { return draw_star_icon(2 * size); }

TEST(StarIcon, EverySizeIsTheStarUprightWithTheYellowCentre) {
  for (const int size : sizes) {
    SCOPED_TRACE(size);
    const RgbaImage icon = draw_star_icon(size);
    int opaque = 0, mirrored = 0;
    for (int y = 0; y < size; ++y) {
      for (int x = 0; x < size; ++x) {
        const std::uint32_t pixel = icon.at(x, y);
        opaque += alpha_of(pixel) == 255;
        mirrored += pixel == icon.at(size - 1 - x, y) && pixel == icon.at(x, size - 1 - y);
        if (size < 24) {
          ASSERT_TRUE(pixel == 0 || pixel == star_icon_colour || pixel == star_centre_colour) << std::hex << pixel;
        }
      }
    }
    EXPECT_GT(opaque, size * size / 4);
    EXPECT_LT(opaque, size * size * 2 / 3);
    EXPECT_GE(mirrored, size * size * 99 / 100) << "the star stands straight";
    EXPECT_EQ(icon.at(size / 2, size / 2), star_centre_colour);
    EXPECT_EQ(icon.at(size / 2, size / 8), star_icon_colour) << "a tip at the top";
    EXPECT_EQ(icon.at(size / 2, size * 3 / 10), star_icon_colour) << "cyan between the tip and the centre";
    EXPECT_EQ(icon.at(0, 0), 0u);
    EXPECT_EQ(icon.at(size - 1, size - 1), 0u);
    EXPECT_EQ(alpha_of(icon.at(size * 3 / 10, size * 3 / 20)), 0u) << "a notch between two tips";
  }
}

TEST(StarIcon, EverySizeIsTheLargestShrunk) {
  for (const int size : sizes) {
    SCOPED_TRACE(size);
    const RgbaImage large = 256 % size == 0 ? draw_star_icon(256) : drawn_twice_as_large(size);
    EXPECT_LT(shape_difference(draw_star_icon(size), large), size < 24 ? 0.12 : 0.03);
  }
}

// librsvg draws the scalable icon as the PNG of each size, down to the panel's 16 pixels.
TEST(StarIcon, TheSvgIsTheSameShapeInLibrsvgAtEverySize) {
  const std::string svg_path = ::testing::TempDir() + "orbitweave_star_icon.svg";
  std::ofstream(svg_path) << star_icon_svg();
  for (const int size : sizes) {
    SCOPED_TRACE(size);
    const std::string png_path = ::testing::TempDir() + "orbitweave_star_icon.png";
    const std::string command = "rsvg-convert -w " + std::to_string(size) + " -h " + std::to_string(size) + " '" +
                                svg_path + "' -o '" + png_path + "'";
    ASSERT_EQ(std::system(command.c_str()), 0) << command;
    RgbaImage drawn;
    std::string error;
    ASSERT_TRUE(read_png_rgba(png_path, drawn, error)) << error;
    std::remove(png_path.c_str());
    ASSERT_EQ(drawn.width, size);
    int opaque = 0;
    for (const std::uint32_t pixel : drawn.pixels) opaque += alpha_of(pixel) == 255;
    EXPECT_GT(opaque, size * size / 5);
    EXPECT_LT(shape_difference(drawn, draw_star_icon(size)), size < 24 ? 0.12 : 0.03);
    EXPECT_EQ(drawn.at(size / 2, size / 2) & 0xFFFFFF, star_centre_colour & 0xFFFFFF);
  }
  std::remove(svg_path.c_str());
}

TEST(InstalledIcons, AreTheIconDrawnAtEachSize) {
  for (const int size : sizes) {
    const std::string path = std::string(ORBITWEAVE_ICON_DIR) + "/orbitweave-" + std::to_string(size) + ".png";
    RgbaImage icon;
    std::string error;
    ASSERT_TRUE(read_png_rgba(path, icon, error)) << error;
    EXPECT_TRUE(icon.pixels == draw_star_icon(size).pixels) << path;
  }
  std::ifstream in(std::string(ORBITWEAVE_ICON_DIR) + "/orbitweave.svg");
  const std::string built((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_EQ(built, star_icon_svg());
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
