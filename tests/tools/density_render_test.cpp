// orbitweave-render --density: the same bytes on every engine path and job
// count, the counts' picture itself, its recipe in the file, and the
// options it refuses.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "explore/density/density_count.h"
#include "explore/density/density_picture.h"
#include "figure/point_engine.h"
#include "tools/print_geometry.h"
#include "render_tool_folder.h"
#include "rgb_picture.h"

namespace orbitweave {
namespace {

class DensityRender : public RenderToolFolder {
 protected:
  // Reads in binary so that no byte is translated. A file that cannot be opened gives an empty
  // string, so callers check the tool's exit status first.
  std::string bytes_of(const std::string& file) const {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
  }
  // Gives each engine and job count a file of its own, so that the test can reopen the exact
  // engine's single-job picture after the loops.
  std::string path_of(EnginePath engine, const char* jobs) const {
    return path((std::string("d-") + engine_path_name(engine) + "-" + jobs + ".png").c_str());
  }
};

// A density picture places the figure exactly as a print of its size does.
TEST(DensityGrid, IsThePrintsGeometry) {
  // The sizes cover wide, tall, single-pixel and very large pictures. The values are compared
  // exactly, not within a tolerance, because the smallest difference could move a point into the
  // neighbouring pixel.
  for (const auto& [width, height] : {std::pair{640, 480}, {1920, 1080}, {333, 1000}, {1, 1}, {32767, 4096}}) {
    const PrintGeometry print = print_geometry(width, height, 0, true);
    const DensityGrid grid = density_grid(width, height);
    EXPECT_EQ(grid.scale, print.scale) << width << "x" << height;
    EXPECT_EQ(grid.centre_x, print.centre_x) << width << "x" << height;
    EXPECT_EQ(grid.centre_y, print.centre_y) << width << "x" << height;
    // A point's column is the print's x position rounded down.
    EXPECT_EQ(grid.column_of(463.25), std::floor(print.x(463.25)));
  }
}

TEST_F(DensityRender, SameBytesOnEveryPathAndJobCount) {
  const std::vector<std::string> recipe = {"--increment", "721", "--points", "400000", "--density",
                                           "--print-size", "900x700", "--palette", "fire"};
  std::string first;
  for (const EnginePath path : {EnginePath::exact, EnginePath::avx2, EnginePath::avx512}) {
    // An engine this machine cannot run is passed over. The checks after the loops read the exact
    // engine's file, so that path has to be available.
    if (!engine_path_available(path)) continue;
    for (const char* jobs : {"1", "4"}) {
      std::vector<std::string> arguments = recipe;
      arguments.insert(arguments.end(), {"--jobs", jobs, "--output", path_of(path, jobs)});
      // The engine is chosen by an environment variable set through env, for the child process
      // alone; the test's own environment stays as it was.
      const CapturedRun run =
          run_captured(directory_, std::string("env ORBITWEAVE_POINT_ENGINE=") + engine_path_name(path),
                       ORBITWEAVE_RENDER_PATH, arguments);
      ASSERT_EQ(run.status, 0) << run.err;
      const std::string bytes = bytes_of(path_of(path, jobs));
      // The first run becomes the reference for all later ones. The comparison is wrapped in
      // EXPECT_TRUE because a failing EXPECT_EQ would print both binary files.
      if (first.empty()) first = bytes;
      EXPECT_TRUE(bytes == first) << engine_path_name(path) << ", " << jobs << " jobs";
    }
  }
  // The picture is the counts through the curve and palette, and names its command.
  const RgbPicture picture = read_rgb_png(path_of(EnginePath::exact, "1"));
  ASSERT_TRUE(picture.error.empty()) << picture.error;
  DensityCounts counts(density_grid(900, 700));
  // Counts the same 400000 points inside the test, on one job, as an independent source for the
  // pixels of the file.
  count_density({.increment_degrees = 721}, 400000, 1, counts);
  const std::vector<std::uint8_t> rgb = density_rgb(counts, {.palette = DensityPalette::fire});
  int differing = 0;
  for (int y = 0; y < 700; ++y) {
    for (int x = 0; x < 900; ++x) {
      // Three bytes a pixel, row by row: pixel (2, 1) starts at byte 3 * (900 + 2) = 2706. They
      // are packed as red, green, blue from the high end to match picture.at.
      const std::uint8_t* p = &rgb[3 * (static_cast<std::size_t>(y) * 900 + x)];
      differing += picture.at(x, y) != ((std::uint32_t{p[0]} << 16) | (std::uint32_t{p[1]} << 8) | p[2]);
    }
  }
  EXPECT_EQ(differing, 0);
  // Its recipe draws it again, to the byte.
  EXPECT_NE(first.find("; --increment 721 --points 400000 --language en --print-size 900x700 --density --palette fire"),
            std::string::npos);
  // The files for 1 and 4 jobs are equal, so the recipe cannot hold the job count; redrawing needs
  // only the file and a place to write.
  ASSERT_EQ(render({"--redraw", path_of(EnginePath::exact, "1"), "--output", path("again.png")}).status, 0);
  EXPECT_TRUE(bytes_of(path("again.png")) == first);
}

TEST_F(DensityRender, RefusesWhatDoesNotGoWithIt) {
  const std::string out = path("d.png");
  // Each line is one command that must fail. Some combine --density or --smooth with options they
  // do not take, such as --svg or --pen-width; others give --palette without --density, or values
  // out of range, such as a gamma of 0 or 11 and 2^32 points. The plain sheet is refused a
  // --print-size that the density sheet further down accepts.
  expect_all_refused({
      {"--increment", "1", "--density", "--animation", path("a.gif")},
      {"--increment", "1", "--density", "--output", out, "--svg", path("a.svg")},
      {"--increment", "1", "--density", "--output", out, "--no-text"},
      {"--sheet", "1,2", "--print-size", "100x100", "--output", out},
      {"--sheet", "1:1000:1", "--columns", "1000", "--density", "--print-size", "400x400", "--output", out},
      {"--increment", "1", "--palette", "fire", "--output", out},
      {"--increment", "1", "--density", "--palette", "plasma", "--output", out},
      {"--increment", "1", "--density", "--gamma", "0", "--output", out},
      {"--increment", "1", "--density", "--gamma", "11", "--output", out},
      {"--increment", "1", "--density", "--points", "4294967296", "--output", out},
      {"--increment", "1", "--smooth", "--density", "--output", out},
      {"--increment", "1", "--smooth", "--svg", path("s.svg"), "--output", out},
      {"--sheet", "1,2", "--smooth", "--output", out},
      {"--increment", "1", "--smooth", "--page", "A4", "--output", out},
      {"--increment", "1", "--density", "--print-size", "800x600", "--background", "white", "--output", out},
      {"--increment", "1", "--smooth", "--print-size", "800x600", "--pen", "red", "--output", out},
      {"--increment", "1", "--density", "--print-size", "800x600", "--pen-width", "1mm", "--output", out},
  });
  // 640 x 480 when no size is given; a gamma curve is another picture.
  ASSERT_EQ(render({"--increment", "1", "--points", "5000", "--density", "--output", out}).status, 0);
  EXPECT_EQ(read_rgb_png(out).width, 640);
  ASSERT_EQ(render({"--increment", "1", "--points", "5000", "--density", "--gamma", "2.2", "--output", path("g.png")}).status, 0);
  EXPECT_NE(bytes_of(out), bytes_of(path("g.png")));
}

// On a page the picture is the page at its dpi, the figure inside the margin, and its recipe draws it again.
TEST_F(DensityRender, FillsAPageWithinItsMargin) {
  const std::string page = path("page.png");
  ASSERT_EQ(render({"--increment", "721", "--points", "200000", "--density", "--page", "A4,landscape", "--dpi", "50",
                    "--margin", "20mm", "--output", page})
                .status,
            0);
  const RgbPicture picture = read_rgb_png(page);
  ASSERT_TRUE(picture.error.empty()) << picture.error;
  EXPECT_EQ(picture.width, 585);  // 297 mm at 50 dpi
  // 210 mm at 50 dpi is 413.4 pixels, rounded to the nearest.
  EXPECT_EQ(picture.height, 413);
  // The figure's square is the page's height less 20 mm (39.4 pixels) each side.
  const int margin = 39;
  int lit_outside = 0, lit = 0;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const bool on = picture.at(x, y) != 0;
      lit += on;
      // Only the strips above and below are checked, since on a landscape page the height is what
      // limits the square.
      lit_outside += on && (y < margin || y >= picture.height - margin);
    }
  }
  // Keeps an empty picture from passing the margin check below.
  EXPECT_GT(lit, 10000);
  EXPECT_EQ(lit_outside, 0);
  ASSERT_EQ(render({"--redraw", page, "--output", path("again.png")}).status, 0);
  EXPECT_TRUE(bytes_of(path("again.png")) == bytes_of(page));
}

// Each cell of a density sheet is the density picture of its increment at the cell's size.
TEST_F(DensityRender, SheetCellsAreTheSinglePictures) {
  const std::string sheet = path("sheet.png");
  ASSERT_EQ(render({"--sheet", "721,3600.1,1", "--columns", "2", "--points", "50000", "--density", "--print-size",
                    "200x150", "--gamma", "1.5", "--output", sheet})
                .status,
            0);
  const RgbPicture picture = read_rgb_png(sheet);
  ASSERT_TRUE(picture.error.empty()) << picture.error;
  // A border of 2 pixels stands before the first cell and after each one: 2 + 2 * 202 = 406 wide
  // and 2 + 2 * 152 = 306 high. Three cells in two columns need two rows.
  EXPECT_EQ(picture.width, 2 + 2 * (200 + 2));
  EXPECT_EQ(picture.height, 2 + 2 * (150 + 2));
  const char* increments[] = {"721", "3600.1", "1"};
  for (int cell = 0; cell < 3; ++cell) {
    const std::string single = path((std::string("cell-") + increments[cell] + ".png").c_str());
    // Everything but the sheet options is repeated here, since another point count or gamma would
    // change the pixels.
    ASSERT_EQ(render({"--increment", increments[cell], "--points", "50000", "--density", "--print-size", "200x150",
                      "--gamma", "1.5", "--output", single})
                  .status,
              0);
    const RgbPicture alone = read_rgb_png(single);
    // Cells fill the rows from left to right. Cell 2 is in column 0 of row 1, so it starts at (2,
    // 154).
    const int left = 2 + (cell % 2) * 202, top = 2 + (cell / 2) * 152;
    int differing = 0;
    for (int y = 0; y < 150; ++y) {
      for (int x = 0; x < 200; ++x) differing += picture.at(left + x, top + y) != alone.at(x, y);
    }
    EXPECT_EQ(differing, 0) << increments[cell];
  }
  EXPECT_EQ(picture.at(0, 0), rgb_of(8));                // the border
  // Three increments leave the fourth slot unused. It starts at (204, 154), and this looks at its
  // middle, (304, 229).
  EXPECT_EQ(picture.at(2 + 202 + 100, 2 + 152 + 75), rgb_of(8));  // the empty slot
  // The recipe can be searched for in the raw bytes, so it is stored uncompressed. It names the
  // language even though the command did not.
  EXPECT_NE(bytes_of(sheet).find("; --sheet 721,3600.1,1 --columns 2 --points 50000 --language en --print-size "
                                 "200x150 --density --gamma 1.5"),
            std::string::npos);
}

}  // namespace
}  // namespace orbitweave
