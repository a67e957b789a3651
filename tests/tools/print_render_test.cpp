// orbitweave-render's prints end to end: the exact screen at 640 x 480, a
// large PNG print decoded through cairo for the figure's extent and colours,
// and the SVG and PDF prints opened by Debian's own converters (rsvg-convert,
// pdftoppm) and compared with it.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "interrupted_render.h"
#include "platform/platform.h"
#include "png_file.h"
#include "render_tool_folder.h"
#include "rgb_picture.h"
#include "tools/print_geometry.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

class PrintRender : public RenderToolFolder {};

// Takes the base arguments by value, so a test can extend the same list several times.
std::vector<std::string> with(std::vector<std::string> arguments, const std::vector<std::string>& more) {
  arguments.insert(arguments.end(), more.begin(), more.end());
  return arguments;
}

// How many pixels are lit (brighter than a quarter) in both or neither.
double agreement(const RgbPicture& a, const RgbPicture& b) {
  // The three channels are summed, and 192 is just over a quarter of their maximum of 765: colour
  // 3, #00aaaa, sums to 340 and is lit. The loop below indexes b by a's size, so both pictures
  // need the same dimensions.
  const auto lit = [](std::uint32_t rgb) { return ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255) > 192; };
  std::size_t same = 0;
  for (std::size_t i = 0; i < a.pixels.size(); ++i) same += lit(a.pixels[i]) == lit(b.pixels[i]);
  return static_cast<double>(same) / static_cast<double>(a.pixels.size());
}

// Accepts the darker shades at a smoothed edge as long as red stays above 96. Grey and white fail
// because their blue equals their red, and cyan fails for want of red.
bool yellowish(std::uint32_t rgb) {
  const int red = (rgb >> 16) & 255, green = (rgb >> 8) & 255, blue = rgb & 255;
  return red > 96 && std::abs(red - green) < 24 && blue < red * 2 / 3;
}

// A star drawn somewhere on its ring of radius 4 screen pixels.
bool star_drawn(const RgbPicture& print, const PrintGeometry& geometry) {
  for (int y = 0; y < print.height; ++y) {
    for (int x = 0; x < print.width; ++x) {
      // Measured from the pixel's centre, hence the 0.5, to the place where the print puts the
      // screen's middle, (320, 240).
      const double distance = std::hypot(x + 0.5 - geometry.x(320), y + 0.5 - geometry.y(240));
      // A single pixel is enough, anywhere around the ring. At scale 2 the accepted distances lie
      // between 6.5 and 9.5 print pixels.
      if (std::abs(distance - 4 * geometry.scale) < 1.5 && yellowish(print.at(x, y))) return true;
    }
  }
  return false;
}

TEST_F(PrintRender, At640x480ThePrintIsTheScreenItself) {
  for (const std::vector<std::string>& run : {std::vector<std::string>{"--increment", "1", "--points", "5000"},
                                              {"--increment", "721", "--link", "--points", "400"},
                                              {"--increment", "3600.1", "--language", "nl", "--points", "3000"}}) {
    SCOPED_TRACE(run[1]);
    ASSERT_EQ(render(with(run, {"--output", path("screen.png")})).status, 0);
    const CapturedRun print = render(with(run, {"--print-size", "640x480", "--output", path("print.png")}));
    ASSERT_EQ(print.status, 0) << print.err;
    EXPECT_EQ(print.err, "");
    // Compared inside EXPECT_TRUE, so that a failure does not dump two binary files into the log.
    EXPECT_TRUE(file_text(path("print.png")) == file_text(path("screen.png"))) << "byte for byte";
  }
}

// The figure of the screen, scaled to the print and centred: its box is the
// screen's box carried over by the print's geometry; the dots are colour 11,
// the echo colour 3, the star yellow.
TEST_F(PrintRender, LargePrintIsTheScreensFigureScaledToFitOnThePalette) {
  const std::vector<std::string> figure = {"--increment", "1", "--points", "20000"};
  ASSERT_EQ(render(with(figure, {"--output", path("screen.png")})).status, 0);
  // Dots large enough to hold pixels of their full colour.
  const CapturedRun printed =
      render(with(figure, {"--print-size", "1920x960", "--dot-radius", "2", "--output", path("print.png")}));
  ASSERT_EQ(printed.status, 0) << printed.err;
  const RgbPicture print = read_rgb_png(path("print.png"));
  ASSERT_EQ(print.error, "");
  ASSERT_EQ(print.width, 1920);
  ASSERT_EQ(print.height, 960);

  const PngFile screen_png = read_png_file(path("screen.png"));
  RgbPicture screen;
  screen.width = screen_width;
  screen.height = screen_height;
  // The screen is rebuilt from its palette indices so that both pictures can be measured by the
  // same lit_box.
  for (const std::uint8_t index : screen_png.indices) screen.pixels.push_back(index == 0 ? 0 : rgb_of(index));
  const PrintGeometry geometry = print_geometry(1920, 960, 2, true);
  // The height decides: 1920 / 640 is 3 but 960 / 480 is 2. The figure's 640 columns take 1280 of
  // the print's 1920, leaving 320 on each side.
  ASSERT_EQ(geometry.scale, 2);
  // The echo stays in the page's top left corner instead of moving with the centred figure, so it
  // would spoil both boxes. Its three characters of 8 by 16 pixels are left out here, and the same
  // area at twice the size on the print.
  const PixelBox on_screen = screen.lit_box(3 * 8, 16);  // the echo " 1 "
  const PixelBox on_print = print.lit_box(3 * 8 * 2, 16 * 2);
  // Half a screen pixel, the dot's own radius and 1.5 pixels for the smoothed edge: 1 + 2 + 1.5 =
  // 4.5 print pixels.
  const double slack = geometry.scale / 2 + geometry.dot_radius + 1.5;
  EXPECT_NEAR(on_print.left, geometry.x(on_screen.left), slack);
  EXPECT_NEAR(on_print.right, geometry.x(on_screen.right), slack);
  EXPECT_NEAR(on_print.top, geometry.y(on_screen.top), slack);
  EXPECT_NEAR(on_print.bottom, geometry.y(on_screen.bottom), slack);
  // Loose on purpose, 144 pixels either way, because the figure need not be symmetric about its
  // own centre.
  EXPECT_NEAR((on_print.left + on_print.right) / 2.0, 960, 0.15 * 960) << "centred";

  std::map<std::uint32_t, std::size_t> colours;
  for (const std::uint32_t rgb : print.pixels) ++colours[rgb];
  // Black would win the count below. Smoothed edges scatter over many shades, so among the rest
  // the dots' full colour should be the commonest.
  colours.erase(0);
  const auto commonest = std::max_element(colours.begin(), colours.end(),
                                          [](const auto& a, const auto& b) { return a.second < b.second; });
  EXPECT_EQ(commonest->first, rgb_of(11)) << "the dots' colour; found " << std::hex << commonest->first;
  std::size_t echo_pixels = 0;
  for (int y = 0; y < 32; ++y) {
    // Only the exact colour counts here, not its blended edge shades, within the 48 by 32 pixels
    // that the echo's three characters fill at scale 2.
    for (int x = 0; x < 48; ++x) echo_pixels += print.at(x, y) == rgb_of(3);
  }
  EXPECT_GT(echo_pixels, 20u) << "the echo, colour 3, at twice the screen's size";
  EXPECT_TRUE(star_drawn(print, geometry));
}

TEST_F(PrintRender, SvgAndPdfOpenInTheirConvertersAndLookLikeThePngPrint) {
  // An SVG file of more than 10 MB may be refused by librsvg's XML reader
  // ("Huge input lookup"), depending on where its reads fall: this one is 8.
  const CapturedRun printed = render({"--increment", "3600.1", "--points", "50000", "--print-size", "1600x1000",
                                      "--output", path("print.png"), "--svg", path("print.svg"), "--pdf",
                                      path("print.pdf")});
  ASSERT_EQ(printed.status, 0) << printed.err;
  const CapturedRun svg = run("rsvg-convert", {path("print.svg"), "-o", path("svg.png")});
  ASSERT_EQ(svg.status, 0) << "rsvg-convert (librsvg2-bin): " << svg.err;
  // At 96 dots to the inch the PDF page must come back as 1600 by 1000 pixels, like the SVG. With
  // -singlefile the tool adds only the extension to the last argument, which gives the pdf.png
  // read below.
  const CapturedRun pdf = run("pdftoppm", {"-r", "96", "-png", "-singlefile", path("print.pdf"), path("pdf")});
  ASSERT_EQ(pdf.status, 0) << "pdftoppm (poppler-utils): " << pdf.err;

  const RgbPicture png = read_rgb_png(path("print.png"));
  ASSERT_EQ(png.error, "");
  // Leaves out the echo's corner. Its eight characters, \" 3600.1 \", at a scale of 1000 / 480,
  // about 2.08, need some 133 by 33 pixels, well within 200 by 80.
  const PixelBox png_box = png.lit_box(200, 80);
  for (const char* name : {"svg.png", "pdf.png"}) {
    SCOPED_TRACE(name);
    const RgbPicture vector = read_rgb_png(path(name));
    ASSERT_EQ(vector.error, "");
    ASSERT_EQ(vector.width, 1600) << "96 pixels to the inch";
    ASSERT_EQ(vector.height, 1000);
    const PixelBox box = vector.lit_box(200, 80);
    EXPECT_NEAR(box.left, png_box.left, 2);
    EXPECT_NEAR(box.right, png_box.right, 2);
    EXPECT_NEAR(box.top, png_box.top, 2);
    EXPECT_NEAR(box.bottom, png_box.bottom, 2);
    // poppler smooths edges its own way: with dots of a screen pixel's area,
    // 3 % of the pixels lie on an edge where it differs from cairo.
    EXPECT_GT(agreement(vector, png), std::string(name) == "svg.png" ? 0.98 : 0.96) << "a tenth of the pixels are lit";
    EXPECT_GT(vector.count(rgb_of(11)), 1000u) << "dots in colour 11";
  }
}

TEST_F(PrintRender, ALinkedRunIsAPolylineInElementsOfBoundedSize) {
  ASSERT_EQ(render({"--increment", "721", "--link", "--points", "10000", "--svg", path("linked.svg")}).status, 0);
  const std::string svg = file_text(path("linked.svg"));
  std::size_t strokes = 0;
  // Each search resumes one character past the last match, so every occurrence is counted once and
  // the loop ends at npos.
  for (std::size_t at = svg.find("stroke=\"#00aaaa\""); at != std::string::npos;
       at = svg.find("stroke=\"#00aaaa\"", at + 1)) {
    ++strokes;
  }
  EXPECT_EQ(strokes, 2u) << "groups in colour 3: the first point's tap, and the run's lines";
  std::size_t paths = 0;
  for (std::size_t at = svg.find("<path d="); at != std::string::npos; at = svg.find("<path d=", at + 1)) ++paths;
  // The division rounds up: 78 polylines hold 9984 points and one more takes the last 16, so 79,
  // and 80 paths with the tap.
  EXPECT_EQ(paths, 1u + (10000 + 127) / 128) << "the tap, and polylines of 128 points";
  EXPECT_NE(svg.find("width=\"640px\" height=\"480px\""), std::string::npos) << "the default size";
}

TEST_F(PrintRender, NoTextLeavesOutTheEchoAndTheStar) {
  const std::vector<std::string> figure = {"--increment", "3600", "--points", "3000", "--print-size", "1280x960"};
  ASSERT_EQ(render(with(figure, {"--output", path("text.png")})).status, 0);
  ASSERT_EQ(render(with(figure, {"--no-text", "--output", path("bare.png")})).status, 0);
  // Only the scale, 2, and the centre matter to star_drawn, so the dot radius of 0 passed here
  // plays no part.
  const PrintGeometry geometry = print_geometry(1280, 960, 0, true);
  const RgbPicture text = read_rgb_png(path("text.png"));
  const RgbPicture bare = read_rgb_png(path("bare.png"));
  EXPECT_FALSE(text.lit_box().empty());
  EXPECT_TRUE(star_drawn(text, geometry));
  EXPECT_FALSE(star_drawn(bare, geometry));
  // The top 60 rows are left out over the whole width, clear of the echo's 32, so the highest lit
  // row left belongs to the figure in both prints.
  EXPECT_EQ(text.lit_box(1280, 60).top, bare.lit_box(1280, 60).top) << "the figure is the same below the echo";
  for (int y = 0; y < 32; ++y) {
    // The echo \" 3600 \" has six characters, each 16 by 32 pixels at scale 2, hence 96 columns
    // and 32 rows.
    for (int x = 0; x < 6 * 16; ++x) ASSERT_EQ(bare.at(x, y), 0u) << "no echo at " << x << ", " << y;
  }
}

TEST_F(PrintRender, DotRadiusSetsTheDotsSize) {
  const std::vector<std::string> figure = {"--increment", "3600.1", "--points", "2000", "--print-size", "1280x960",
                                           "--no-text"};
  ASSERT_EQ(render(with(figure, {"--dot-radius", "1", "--output", path("small.png")})).status, 0);
  ASSERT_EQ(render(with(figure, {"--dot-radius", "3", "--output", path("large.png")})).status, 0);
  const auto lit = [](const RgbPicture& p) { return p.pixels.size() - p.count(0); };
  // Three times the radius is nine times the area, but any pixel that is not black counts as lit,
  // including faint edges, and dots may overlap. Both shrink the ratio, so the test asks only for
  // more than four.
  EXPECT_GT(lit(read_rgb_png(path("large.png"))), 4 * lit(read_rgb_png(path("small.png"))));
}

// The file's bytes, with a PDF's creation time taken out.
std::string print_bytes(const std::string& file) {
  std::string bytes = file_text(file);
  const std::size_t date = bytes.find("/CreationDate (");
  // Erases up to the closing bracket, which stays. PNG and SVG bytes without the key pass through
  // unchanged.
  if (date != std::string::npos) bytes.erase(date, bytes.find(')', date) - date);
  return bytes;
}

TEST_F(PrintRender, EveryPrintIsTheSameBytesOnEveryEnginePathAndJobCount) {
  const std::vector<std::vector<std::string>> runs = {
      {"--increment", "3600.1", "--points", "60000", "--print-size", "1000x700"},
      {"--increment", "721", "--link", "--points", "3000", "--print-size", "900x900"},
      {"--increment", "1e9", "--points", "5000", "--print-size", "640x480", "--no-text"}};  // phases past 2^40
  for (const std::vector<std::string>& figure : runs) {
    SCOPED_TRACE(figure[1]);
    // Fresh for each figure. The exact engine with one job runs first and fills it, so the other
    // five combinations are compared with that result, file by file.
    std::map<std::string, std::string> first;
    for (const char* engine : {"exact", "avx2", "avx512"}) {
      for (const char* jobs : {"1", "5"}) {
        const CapturedRun run = run_captured(
            directory_, std::string("env ORBITWEAVE_POINT_ENGINE=") + engine, ORBITWEAVE_RENDER_PATH,
            with(figure, {"--jobs", jobs, "--output", path("p.png"), "--svg", path("p.svg"), "--pdf", path("p.pdf")}));
        ASSERT_EQ(run.status, 0) << run.err;
        for (const char* file : {"p.png", "p.svg", "p.pdf"}) {
          const std::string bytes = print_bytes(path(file));
          if (first.count(file) == 0) {
            first[file] = bytes;
          } else {
            EXPECT_TRUE(bytes == first[file]) << file << " with " << engine << " on " << jobs << " jobs";
          }
        }
      }
    }
  }
}

// Mean grey, 0 to 1, of a picture.
double mean_grey(const RgbPicture& picture) {
  // Divided by three channels of 255 for each pixel, an all-white picture gives 1. Being a mean,
  // it can be compared between pictures of different sizes.
  double sum = 0;
  for (const std::uint32_t rgb : picture.pixels) sum += ((rgb >> 16) & 255) + ((rgb >> 8) & 255) + (rgb & 255);
  return sum / (3 * 255.0 * static_cast<double>(picture.pixels.size()));
}

TEST_F(PrintRender, ADotPrintIsAsBrightAsTheScreen) {
  for (const std::vector<std::string>& figure : {std::vector<std::string>{"--increment", "137.5", "--points", "20000"},
                                                 {"--increment", "180", "--points", "2000"},
                                                 {"--increment", "3600.1", "--points", "30000"}}) {
    SCOPED_TRACE(figure[1]);
    ASSERT_EQ(render(with(figure, {"--output", path("screen.png")})).status, 0);
    // The print has four times the screen's pixels, so a dot standing for one lit screen pixel has
    // to cover about 4 print pixels, a radius near 1.13, to keep the mean.
    ASSERT_EQ(render(with(figure, {"--print-size", "1280x960", "--output", path("print.png")})).status, 0);
    const double screen = mean_grey(read_rgb_png(path("screen.png")));
    const double print = mean_grey(read_rgb_png(path("print.png")));
    EXPECT_NEAR(print / screen, 1, 0.25) << "screen " << screen << ", print " << print;
  }
}

TEST_F(PrintRender, RefusedCommandLinesExitWith2AndOneLine) {
  // Four kinds of refusal: malformed or out of range sizes and radii, print options combined with
  // an animation or given without a print to apply to, empty or missing outputs or increment, and
  // two outputs with one target. The last is not a matter of spelling, since \"same\" and
  // \"./same\" clash too.
  const std::vector<std::vector<std::string>> cases = {
      {"--increment", "1", "--output", "x.png", "--print-size", "640"},
      {"--increment", "1", "--output", "x.png", "--print-size", "0x480"},
      {"--increment", "1", "--output", "x.png", "--print-size", "32768x100"},
      {"--increment", "1", "--output", "x.png", "--print-size", "20000x20000"},
      {"--increment", "1", "--output", "x.png", "--print-size", "axb"},
      {"--increment", "1", "--animation", "x.gif", "--print-size", "1280x960"},
      {"--increment", "1", "--animation", "x.gif", "--svg", "x.svg"},
      {"--increment", "1", "--output", "x.png", "--no-text"},
      {"--increment", "1", "--output", "x.png", "--dot-radius", "2"},
      {"--increment", "1", "--svg", "x.svg", "--dot-radius", "0"},
      {"--increment", "1", "--svg", "x.svg", "--dot-radius", "-1"},
      {"--increment", "1", "--svg", "x.svg", "--dot-radius", "1001"},
      {"--increment", "1", "--svg", "x.svg", "--dot-radius", "big"},
      {"--increment", "1", "--svg", ""},
      {"--increment", "1", "--pdf", ""},
      {"--increment", "1", "--svg", "same", "--pdf", "./same"},
      {"--increment", "1", "--output", "same", "--svg", "same"},
      {"--increment", "1", "--svg", "-", "--pdf", "-"},
      {"--print-size", "1280x960", "--output", "x.png"},
      {"--increment", "1", "--print-size", "1280x960"},
  };
  expect_all_refused(cases);
  EXPECT_FALSE(fs::exists(path("x.png")));
}

TEST_F(PrintRender, AFatalErrorOfTheRunLeavesNoFile) {
  // All three outputs are requested at once, so the failure has to leave none of them behind,
  // whichever would be written first.
  const CapturedRun run = render({"--increment", "1e21", "--print-size", "1280x960", "--output", path("no.png"),
                                  "--svg", path("no.svg"), "--pdf", path("no.pdf")});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, "Error 5\n");
  for (const char* name : {"no.png", "no.svg", "no.pdf"}) EXPECT_FALSE(fs::exists(path(name))) << name;
}

TEST_F(PrintRender, ProgressOnATerminalAndCtrlCLeavesNothing) {
  // A folder of its own, so that the emptiness check at the end also catches temporary files whose
  // names the test does not know.
  const fs::path folder = directory_ / "interrupted";
  fs::create_directories(folder);
  const InterruptedRender run =
      interrupt_render({"--increment", "1", "--points", "4000000000", "--print-size", "1280x960", "--output",
                        (folder / "never.png").string(), "--svg", (folder / "never.svg").string()},
                       " / 4,000,000,000 points");
  EXPECT_TRUE(run.saw_text) << run.shown;
  // The shell's convention for a process ended by SIGINT: 128 + 2.
  EXPECT_EQ(run.status, 130);
  // These are the last four characters shown: a carriage return, then the three of the escape
  // sequence that erases to the end of the line.
  EXPECT_EQ(run.shown.substr(run.shown.size() - 4), "\r\x1b[K") << "the bar is cleared";
  EXPECT_TRUE(fs::is_empty(folder)) << "no picture, no temporary file";
}

}  // namespace
}  // namespace orbitweave
