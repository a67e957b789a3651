// Large PNG pictures deflated in bands on several threads: read back whole
// by libpng and cairo, the same bytes for every number of jobs, and a stop or
// a source that gives up leaves nothing written past the band it was in.
#include "platform/files/png_bands.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "output_folder.h"
#include "tools/png_file.h"
#include "tools/rgb_picture.h"

namespace orbitweave {
namespace {

// A file that cannot be opened reads as an empty string, with no error of its own.
std::string bytes_of(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// A picture with runs, edges and noise, so that every band deflates to
// something of its own.
std::uint8_t sample(std::uint32_t x, std::uint32_t y, int channel) {
  // Blocks 64 wide and 16 high go by diagonals: one in three is noise from h, the others a
  // gradient that wraps at 256. At x = 64, y = 0 the sum is 1, so channels 0, 1 and 2 give 64, 128
  // and 192.
  const std::uint32_t h = (x * 2654435761u) ^ (y * 40503u) ^ (static_cast<std::uint32_t>(channel) * 97u);
  return static_cast<std::uint8_t>((x / 64 + y / 16) % 3 == 0 ? h >> 13 : (x + y) * (channel + 1));
}

class PngBandsTest : public ::testing::Test {
 protected:
  // Writes the picture with `jobs`; the file's bytes, or "" when not written.
  std::string write(const PngBands& picture, unsigned jobs, const char* name) {
    FileOutput out;
    std::string error;
    const std::filesystem::path path = folder_.path() / name;
    EXPECT_TRUE(out.open(path.string(), error)) << error;
    // The source works from the absolute row, first_row + r, and keeps no state between calls, so
    // the order in which bands are filled cannot change the picture.
    const bool written = write_banded_png(
        out, picture, jobs,
        [&](std::uint32_t first_row, std::uint32_t rows, std::uint8_t* bytes) {
          for (std::uint32_t r = 0; r < rows; ++r) {
            for (std::size_t i = 0; i < picture.row_bytes(); ++i) {
              // For rgb8 a byte belongs to pixel i / 3 and channel i % 3. For palette4 a byte
              // holds two pixels, and the mask 0x77 clears the top bit of each half, which keeps
              // the colour numbers to 0 to 7.
              const std::size_t x = picture.pixels == PngPixels::rgb8 ? i / 3 : i;
              bytes[r * picture.row_bytes() + i] =
                  picture.pixels == PngPixels::rgb8
                      ? sample(static_cast<std::uint32_t>(x), first_row + r, static_cast<int>(i % 3))
                      : static_cast<std::uint8_t>(sample(static_cast<std::uint32_t>(x), first_row + r, 0) & 0x77);
            }
          }
          return true;
        },
        [] { return true; }, error);
    EXPECT_TRUE(written) << error;
    // The commit is tried after a successful write alone, so a picture cut short is not put in
    // place.
    EXPECT_TRUE(written && out.commit(error)) << error;
    return bytes_of(path);
  }

  OutputFolder folder_{"png_bands"};
};

TEST_F(PngBandsTest, ColoursReadBackWholeAndTheSameForEveryNumberOfJobs) {
  const PngBands picture{.width = 1500, .height = 203, .pixels = PngPixels::rgb8, .level = 1};
  const std::string one = write(picture, 1, "one.png");
  EXPECT_EQ(write(picture, 4, "four.png"), one);
  EXPECT_EQ(write(picture, 64, "many.png"), one);
  // The files were compared byte for byte above, so reading one back speaks for the others.
  const RgbPicture read = read_rgb_png((folder_.path() / "four.png").string());
  ASSERT_EQ(read.error, "");
  ASSERT_EQ(read.width, 1500);
  ASSERT_EQ(read.height, 203);
  for (std::uint32_t y = 0; y < 203; ++y) {
    for (std::uint32_t x = 0; x < 1500; ++x) {
      // Packed with red highest: 64, 128, 192 becomes 0x4080c0.
      const std::uint32_t expected = (std::uint32_t{sample(x, y, 0)} << 16) | (std::uint32_t{sample(x, y, 1)} << 8) |
                                     sample(x, y, 2);
      ASSERT_EQ(read.at(static_cast<int>(x), static_cast<int>(y)), expected) << x << ", " << y;
    }
  }
}

TEST_F(PngBandsTest, ColourNumbersOfAnOddWidthReadBackWithThePalette) {
  // With 2001 pixels a row ends in half a byte; the spare low half is never compared below.
  const PngBands picture{.width = 2001, .height = 700, .pixels = PngPixels::palette4, .run_length = true};
  const std::string one = write(picture, 1, "one.png");
  EXPECT_EQ(write(picture, 3, "three.png"), one);
  const PngFile png = read_png_file((folder_.path() / "three.png").string());
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.bit_depth, 4);
  ASSERT_EQ(png.palette.size(), 16u);
  EXPECT_EQ(png.palette[11].green, vga_palette[11].green);
  ASSERT_EQ(png.indices.size(), std::size_t{2001} * 700);
  for (std::uint32_t y = 0; y < 700; ++y) {
    for (std::uint32_t x = 0; x < 2001; ++x) {
      // The left pixel of a pair is the high half: at y = 0 byte 64 is 0x40, so pixel 128 is 4 and
      // pixel 129 is 0.
      const std::uint8_t byte = sample(x / 2, y, 0) & 0x77;
      ASSERT_EQ(png.indices[y * 2001 + x], x % 2 == 0 ? byte >> 4 : byte & 15) << x << ", " << y;
    }
  }
}

TEST_F(PngBandsTest, AStopOrASourceThatGivesUpEndsTheFileWithinABand) {
  const PngBands picture{.width = 4000, .height = 4000, .pixels = PngPixels::rgb8};  // 184 bands
  for (const bool source_gives_up : {false, true}) {
    SCOPED_TRACE(source_gives_up ? "the source gives up" : "a stop");
    for (const unsigned jobs : {1u, 4u}) {
      FileOutput out;
      std::string error;
      ASSERT_TRUE(out.open((folder_.path() / "stopped.png").string(), error));
      // Atomic because the source may be called from several threads. fetch_add gives the count
      // before the call, so the third call is the one that returns false.
      std::atomic<int> filled{0};
      // A plain int, so the looks must not overlap. The third look asks for the stop; when the
      // source is to give up, the short circuit leaves this at 0.
      int looks = 0;
      const bool written = write_banded_png(
          out, picture, jobs,
          [&](std::uint32_t, std::uint32_t rows, std::uint8_t* bytes) {
            std::fill(bytes, bytes + rows * picture.row_bytes(), 0);
            return !(source_gives_up && filled.fetch_add(1) == 2);
          },
          [&] { return source_gives_up || ++looks < 3; }, error);
      EXPECT_FALSE(written);
      // Being stopped is told from a failure by this: false with no message.
      EXPECT_EQ(error, "");
      // On the calling thread alone, a look comes after every band.
      if (jobs == 1) {
        EXPECT_EQ(source_gives_up ? filled.load() : looks, 3);
      }
      // Given up before the next turn opens the same name, and before the folder is searched for
      // temporaries.
      out.abandon();
    }
  }
  EXPECT_TRUE(folder_.temporaries().empty());
}

}  // namespace
}  // namespace orbitweave
