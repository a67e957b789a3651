// The explorer's pictures: the screen view is the render tool's screen,
// scaled by whole numbers; the density view the render tool's density
// picture; a picture painted over many frames the same as one painted at
// once; and its command line.
#include "explore/explorer_painter.h"

#include <gtest/gtest.h>

#include <vector>

#include "explore/explore_options.h"
#include "figure/point_engine.h"
#include "flow/headless_run.h"
#include "platform/sim/sim_platform.h"
#include "base/vga_palette.h"

namespace orbitweave {
namespace {

// The reference is the same figure drawn by draw_headless_run on a simulated platform. The
// painter's own screen must match it pixel for pixel before the scaled picture is compared.
TEST(ExplorerPainter, ScreenViewIsTheRenderToolsScreenScaled) {
  const ExplorerFigure figure{.increment_text = "721.1", .increment = 721.1, .link = true, .points = 5000};
  SimPlatform sim;
  draw_headless_run(sim, {.increment_degrees = 721.1, .link = true, .points = 5000});
  ExplorerPainter painter;
  // The last argument is how many points one call may paint. It is far above 5000 here, so a
  // single call finishes and returns true.
  ASSERT_TRUE(painter.paint(figure, ExplorerView::screen, 5000, 1300, 1000, 1000000));
  EXPECT_TRUE(std::equal(sim.pixels(), sim.pixels() + screen_width * screen_height, painter.screen()));
  const ScreenPlacement at = screen_placement(1300, 1000);
  // The 640 x 480 screen fits twice into 1300 x 1000 as 1280 x 960. The 20 columns and 40 rows
  // left over are split evenly, which gives 10 and 20.
  EXPECT_EQ(at.scale, 2);
  EXPECT_EQ(at.left, 10);
  EXPECT_EQ(at.top, 20);
  // Differences are counted and checked once at the end, since a check per pixel could print over
  // a million failures.
  int differing = 0;
  for (int y = 0; y < 1000; ++y) {
    for (int x = 0; x < 1300; ++x) {
      // Integer division rounds towards zero: x = 9 gives (9 - 10) / 2 = 0, a valid column. That
      // is why `inside` also compares x and y with the margins. Outside the screen the picture
      // must have palette colour 0.
      const int sx = (x - at.left) / 2, sy = (y - at.top) / 2;
      const bool inside = x >= at.left && y >= at.top && sx < screen_width && sy < screen_height;
      const Rgb c = vga_palette[inside ? sim.pixels()[sy * screen_width + sx] : 0];
      // The picture is packed in rows from the top, three bytes to a pixel and no padding between
      // rows.
      const std::uint8_t* p = &painter.rgb()[(static_cast<std::size_t>(y) * 1300 + x) * 3];
      differing += p[0] != c.red || p[1] != c.green || p[2] != c.blue;
    }
  }
  EXPECT_EQ(differing, 0);
}

TEST(ExplorerPainter, FramesAddUpToThePictureAtOnce) {
  const ExplorerFigure figure{.increment_text = "3600.1", .increment = 3600.1, .points = 300000};
  for (const ExplorerView view : {ExplorerView::screen, ExplorerView::smooth, ExplorerView::density}) {
    ExplorerPainter whole, frames;
    ASSERT_TRUE(whole.paint(figure, view, 300000, 700, 500, 300000));
    int calls = 0;
    while (!frames.paint(figure, view, 300000, 700, 500, 70000)) ++calls;
    // Four calls of 70000 points reach 280000 and return false; the fifth paints the last 20000
    // and returns true, so it is not counted.
    EXPECT_EQ(calls, 4);
    EXPECT_TRUE(whole.rgb() == frames.rgb()) << static_cast<int>(view);
  }
  // The density view is the density picture of the same counts.
  ExplorerPainter painter;
  // The tone is set before painting, and the same tone is then given to density_rgb, so that both
  // pictures go through one curve and palette.
  painter.tone = {.palette = DensityPalette::ice, .gamma = 1.5};
  painter.paint(figure, ExplorerView::density, 300000, 700, 500, 300000);
  DensityCounts counts(density_grid(700, 500));
  count_density({.increment_degrees = 3600.1}, 300000, 2, counts);
  EXPECT_TRUE(painter.rgb() == density_rgb(counts, painter.tone));
  // Fewer points than painted (the pace's fill begun again) paint from the start.
  painter.paint(figure, ExplorerView::density, 10, 700, 500, 300000);
  // The painter already holds 300000 points of this figure. Points cannot be taken away again, so
  // a smaller number makes it start over, and the count must read 10 and not 300000.
  EXPECT_EQ(painter.points_painted(), 10u);
}

// Every view's picture is the same on every engine path: the smooth view's
// points stand on a fine grid decided as a density picture's pixels are.
TEST(ExplorerPainter, EveryViewIsTheSameOnEveryEnginePath) {
  for (const bool link : {false, true}) {
    const ExplorerFigure figure{.increment_text = "721", .increment = 721, .link = link, .points = 30000};
    for (const ExplorerView view : {ExplorerView::screen, ExplorerView::smooth, ExplorerView::density}) {
      std::vector<std::uint8_t> first;
      for (const EnginePath path : {EnginePath::exact, EnginePath::avx2, EnginePath::avx512}) {
        // A path that this processor or build does not offer is skipped, so the comparison covers
        // the paths that are there.
        if (!engine_path_available(path)) continue;
        // The forced path is not tied to a painter and stays in force until it is changed. It is
        // given back right after painting so that later tests choose their own.
        force_engine_path(path);
        ExplorerPainter painter;
        painter.paint(figure, view, 30000, 900, 700, 30000);
        force_engine_path(std::nullopt);
        // The first path that runs supplies the reference and is compared with itself; the later
        // ones are compared with it.
        if (first.empty()) first = painter.rgb();
        EXPECT_TRUE(painter.rgb() == first) << engine_path_name(path) << ", view " << static_cast<int>(view)
                                            << (link ? ", linked" : "");
      }
    }
  }
}

TEST(ExploreOptions, ReadsTheFirstFigureViewToneAndWindow) {
  // "-12.50" begins with a hyphen but must be read as the increment's value, not as an option. The
  // text is kept as typed, final zero included, beside the number -12.5.
  const char* argv[] = {"orbitweave-explore", "--increment", "-12.50", "--link", "--points", "2000", "--view",
                        "smooth", "--palette", "fire", "--gamma", "2", "--language", "nl", "--size", "1024x700",
                        "--fullscreen", "--picture-dir", "/tmp/x"};
  ExploreOptions options;
  CommandLineEnd end;
  ASSERT_TRUE(read_explore_options(static_cast<int>(std::size(argv)), argv, options, end)) << end.err;
  EXPECT_EQ(options.figure.increment_text, "-12.50");
  EXPECT_EQ(options.figure.increment, -12.5);
  EXPECT_TRUE(options.figure.link);
  EXPECT_EQ(options.figure.points, 2000u);
  EXPECT_EQ(options.view, ExplorerView::smooth);
  EXPECT_EQ(options.tone.palette, DensityPalette::fire);
  EXPECT_EQ(options.tone.gamma, 2);
  EXPECT_EQ(options.language, ExplorerLanguage::dutch);
  EXPECT_EQ(options.width, 1024);
  EXPECT_TRUE(options.fullscreen);
  EXPECT_EQ(options.picture_dir, "/tmp/x");

  // Each line breaks one rule. 4294967296 is 2 to the power 32, one more than 32 bits hold.
  const std::vector<std::vector<const char*>> refused = {
      {"--increment", "abc"}, {"--points", "0"},   {"--points", "4294967296"}, {"--view", "flat"},
      {"--palette", "red"},   {"--gamma", "0"},    {"--language", "de"},       {"--size", "100x100"},
      {"--picture-dir", ""},  {"--bogus"},         {"stray"},
  };
  for (const auto& arguments : refused) {
    std::vector<const char*> line = {"orbitweave-explore"};
    line.insert(line.end(), arguments.begin(), arguments.end());
    // Fresh options and a fresh end for every case, so that no message or status is left over from
    // the one before.
    ExploreOptions unread;
    CommandLineEnd refusal;
    EXPECT_FALSE(read_explore_options(static_cast<int>(line.size()), line.data(), unread, refusal)) << arguments[0];
    EXPECT_EQ(refusal.exit_status, 2) << arguments[0];
    EXPECT_EQ(refusal.err.rfind("orbitweave-explore: ", 0), 0u) << refusal.err;
  }
  const char* help[] = {"orbitweave-explore", "--help"};
  ExploreOptions unread;
  // False means that the program should end, not that something went wrong: help also returns
  // false, but with status 0 and its text in `out`.
  EXPECT_FALSE(read_explore_options(2, help, unread, end));
  EXPECT_EQ(end.exit_status, 0);
  EXPECT_NE(end.out.find("--increment DEGREES"), std::string::npos);
}

}  // namespace
}  // namespace orbitweave
