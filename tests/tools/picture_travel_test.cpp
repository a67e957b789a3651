// Pictures that travel, end to end: SVGs that Debian's renderer opens at
// sizes past libxml2's default limits, PDFs that are the same bytes twice,
// backgrounds, pens and pages, recipes read back and redrawn, periods and
// sweeps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <filesystem>
#include <string>
#include <vector>

#include "files/gif_file.h"
#include "flow/headless_run.h"
#include "flow/screen_recipe.h"
#include "platform/sim/sim_platform.h"
#include "platform/web/stored_png.h"
#include "png_file.h"
#include "render_tool_folder.h"
#include "rgb_picture.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

class PictureTravel : public RenderToolFolder {};

TEST_F(PictureTravel, AHundredThousandDotsSvgOpensInRsvgAtTheDefaultSize) {
  const CapturedRun printed = render({"--increment", "1", "--points", "100000", "--svg", path("p.svg")});
  ASSERT_EQ(printed.status, 0) << printed.err;
  const std::string svg = file_text(path("p.svg"));
  // For the 100000 points asked for, the whole file must stay under 2500000 bytes, header and echo
  // included.
  EXPECT_LT(svg.size(), 25u * 100000) << "at most 25 bytes a dot";
  std::size_t longest = 0;
  // Measures each line without its newline. When no newline is left, end becomes the file's size,
  // so the last line still counts and the next start ends the loop.
  for (std::size_t start = 0, end; start < svg.size(); start = end + 1) {
    end = svg.find('\n', start);
    if (end == std::string::npos) end = svg.size();
    longest = std::max(longest, end - start);
  }
  EXPECT_LT(longest, 4096u) << "no line longer than a few kB";
  // This test does not skip when the converter is absent, unlike the one for Chromium and
  // Inkscape.
  const CapturedRun converted = run("rsvg-convert", {"-w", "800", "-o", path("p.png"), path("p.svg")});
  ASSERT_EQ(converted.status, 0) << converted.err;
  const RgbPicture png = read_rgb_png(path("p.png"));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 800);
  // Counts the pixels that are not black; a converter that succeeds but draws nothing would leave
  // almost none.
  EXPECT_GT(png.pixels.size() - png.count(0), 10000u) << "the dots are drawn";
}

// Cyan of some strength: the figure's dots and lines, smoothed.
std::size_t cyanish(const RgbPicture& picture) {
  // Red must be less than half of green, which drops white and grey, and the floor of 64 drops
  // near-black. The bright 55ffff passes with 2 * 85 = 170 < 255, and so does its blend half way
  // to black, 2a7f7f, with 84 < 127. White fails, as 510 is not below 255.
  return static_cast<std::size_t>(std::count_if(picture.pixels.begin(), picture.pixels.end(), [](std::uint32_t rgb) {
    const int red = (rgb >> 16) & 255, green = (rgb >> 8) & 255, blue = rgb & 255;
    return green > 64 && blue > 64 && 2 * red < green;
  }));
}

// Chromium and Inkscape, where they are installed, open both kinds of
// drawing too (a million points each is checked by hand: it takes minutes).
TEST_F(PictureTravel, ChromiumAndInkscapeOpenDotsAndLinkedSvgs) {
  // Either program alone is enough to run the test; it is skipped only when both are absent.
  const bool chromium = fs::exists("/usr/bin/chromium"), inkscape = fs::exists("/usr/bin/inkscape");
  if (!chromium && !inkscape) GTEST_SKIP() << "neither chromium nor inkscape is installed";
  // Dots and linked lines are written as different drawings, so each viewer has to open both. The
  // second round overwrites the files of the first.
  for (const bool link : {false, true}) {
    SCOPED_TRACE(link ? "linked" : "dots");
    std::vector<std::string> arguments = {"--increment", "3600.1", "--points", "30000", "--svg", path("v.svg")};
    if (link) arguments.push_back("--link");
    ASSERT_EQ(render(arguments).status, 0);
    if (chromium) {
      const CapturedRun shot =
          run("/usr/bin/chromium", {"--headless", "--no-sandbox", "--disable-gpu", "--screenshot=" + path("chromium.png"),
                                    "--window-size=640,480", "file://" + path("v.svg")});
      ASSERT_EQ(shot.status, 0) << shot.err;
      const RgbPicture png = read_rgb_png(path("chromium.png"));
      ASSERT_EQ(png.error, "");
      // An exit status of 0 does not prove that the figure was drawn: a blank or error page would
      // also give a screenshot, but not this much cyan.
      EXPECT_GT(cyanish(png), 10000u) << "the figure in its colour";
    }
    if (inkscape) {
      const CapturedRun exported =
          run("/usr/bin/inkscape", {"--export-type=png", "--export-filename=" + path("inkscape.png"), path("v.svg")});
      ASSERT_EQ(exported.status, 0) << exported.err;
      const RgbPicture png = read_rgb_png(path("inkscape.png"));
      ASSERT_EQ(png.error, "");
      // No size is passed to the export, so 640 is the width that the SVG itself states.
      EXPECT_EQ(png.width, 640);
      EXPECT_GT(cyanish(png), 10000u) << "the figure in its colour";
    }
  }
}

TEST_F(PictureTravel, PdfIsTheSameBytesTwiceWithItsDateFromSourceDateEpoch) {
  // The list ends in --pdf, so the name that with_file appends becomes that option's value.
  const std::vector<std::string> run_args = {"--increment", "721", "--points", "2000", "--pdf"};
  auto with_file = [&](const char* name) {
    std::vector<std::string> a = run_args;
    a.push_back(path(name));
    return a;
  };
  ASSERT_EQ(render(with_file("a.pdf")).status, 0);
  // Waits long enough for a clock time written in whole seconds to differ between the two files.
  sleep(1);
  ASSERT_EQ(render(with_file("b.pdf")).status, 0);
  EXPECT_TRUE(file_text(path("a.pdf")) == file_text(path("b.pdf"))) << "a second apart";
  EXPECT_EQ(file_text(path("a.pdf")).find("/CreationDate"), std::string::npos) << "no date when none is given";
  ::setenv("SOURCE_DATE_EPOCH", "1700000000", 1);
  const CapturedRun dated = render(with_file("c.pdf"));
  ::unsetenv("SOURCE_DATE_EPOCH");
  // The variable is removed before this check, because a failed ASSERT leaves the test at once and
  // would leave it set for the tests that follow in this process.
  ASSERT_EQ(dated.status, 0);
  // 1700000000 seconds after the Unix epoch, written as a UTC time.
  EXPECT_NE(file_text(path("c.pdf")).find("/CreationDate (20231114221320Z)"), std::string::npos);
}

TEST_F(PictureTravel, PagesInMillimetresAndPdfPagesInPoints) {
  // One command writes all three files. The resolution matters to the PNG alone; the SVG and the
  // PDF keep the page's physical size.
  ASSERT_EQ(render({"--increment", "3600.1", "--points", "500", "--page", "A4,landscape", "--svg", path("a4.svg"),
                    "--pdf", path("a4.pdf"), "--output", path("a4.png"), "--dpi", "50"})
                .status,
            0);
  // The viewBox has the same numbers as the size in millimetres, so one unit in the drawing is one
  // millimetre. The margin check below relies on this.
  EXPECT_NE(file_text(path("a4.svg")).find("width=\"297mm\" height=\"210mm\" viewBox=\"0 0 297 210\""),
            std::string::npos);
  const CapturedRun info = run("pdfinfo", {path("a4.pdf")});
  ASSERT_EQ(info.status, 0) << info.err;
  // A point is 1/72 inch: 297 / 25.4 * 72 = 841.89 and 210 / 25.4 * 72 = 595.276.
  EXPECT_NE(info.out.find("841.89 x 595.276 pts"), std::string::npos) << info.out;
  const PngFile png = read_png_file(path("a4.png"));
  ASSERT_EQ(png.error, "");
  EXPECT_EQ(png.width, 585u) << "297 mm at 50 dpi";
  EXPECT_EQ(png.height, 413u);
  // The echo stands inside the margin, as the figure does.
  ASSERT_EQ(render({"--increment", "3600.1", "--points", "500", "--page", "A4", "--margin", "20mm", "--svg",
                    path("margin.svg")})
                .status,
            0);
  const std::string svg = file_text(path("margin.svg"));
  // The echo is found by its fill colour and the exact start of its path data, so a change in how
  // the SVG writer lays out this element breaks the search.
  const std::size_t echo = svg.find("<path fill=\"#00aaaa\" d=\"\nM");
  ASSERT_NE(echo, std::string::npos);
  // The searched text is 26 characters long, counting the newline as one, so the number read here
  // is the first x coordinate after the M. It is in millimetres and must not be less than the 20
  // mm margin.
  EXPECT_GE(std::stod(svg.substr(echo + 26)), 20.0) << svg.substr(echo, 60);
}

TEST_F(PictureTravel, NoBackgroundAndOnePen) {
  ASSERT_EQ(render({"--increment", "1", "--points", "3000", "--background", "none", "--pen", "#102030", "--svg",
                    path("pen.svg")})
                .status,
            0);
  const std::string svg = file_text(path("pen.svg"));
  // The background is the only thing drawn as a rect, so finding none shows that it was left out.
  EXPECT_EQ(svg.find("<rect"), std::string::npos) << "no background";
  EXPECT_EQ(svg.find("#55ffff"), std::string::npos) << "no colour 11";
  EXPECT_NE(svg.find("stroke=\"#102030\""), std::string::npos);
  ASSERT_EQ(render({"--increment", "1", "--points", "3000", "--background", "white", "--print-size", "640x480",
                    "--no-text", "--output", path("white.png")})
                .status,
            0);
  const RgbPicture white = read_rgb_png(path("white.png"));
  ASSERT_EQ(white.error, "");
  // With the text turned off, the corner pixel shows the plain background.
  EXPECT_EQ(white.at(0, 0), 0xffffffu);
  // Besides unknown names and units, these cover options without their partner: --pen on a plain
  // screen PNG, --margin without --page, and --dpi with no PNG to apply it to. Others are sizes
  // that cannot work: 200 mm margins on both sides of a 210 mm wide page leave nothing, and A0 at
  // 2400 dpi would be about 79000 by 112000 pixels.
  expect_all_refused({{"--increment", "1", "--svg", "x.svg", "--pen", "none"},
                      {"--increment", "1", "--svg", "x.svg", "--background", "pink"},
                      {"--increment", "1", "--svg", "x.svg", "--background", "#12345"},
                      {"--increment", "1", "--output", "x.png", "--pen", "white"},
                      {"--increment", "1", "--svg", "x.svg", "--page", "A7"},
                      {"--increment", "1", "--svg", "x.svg", "--page", "A4,sideways"},
                      {"--increment", "1", "--svg", "x.svg", "--margin", "10mm"},
                      {"--increment", "1", "--svg", "x.svg", "--page", "A4", "--margin", "200mm"},
                      {"--increment", "1", "--svg", "x.svg", "--page", "A4", "--dpi", "300"},
                      {"--increment", "1", "--output", "x.png", "--page", "A0", "--dpi", "2400"},
                      {"--increment", "1", "--svg", "x.svg", "--pen-width", "0"},
                      {"--increment", "1", "--svg", "x.svg", "--pen-width", "3furlongs"}});
}

TEST_F(PictureTravel, EveryPictureCarriesItsRecipeAndRedrawsTheSamePixels) {
  struct Case {
    // Ends in the option that takes the output file, so that the test can append the path.
    std::vector<std::string> first;
    std::string redrawn_option;
    const char* name;
  };
  // One case for each kind of output: screen PNG, animation, sheet, sized print, SVG page, PDF and
  // sweep. Language, pen and link are spread over them so that the recipe has to carry those too.
  const Case cases[] = {
      {{"--increment", "3600.1", "--link", "--points", "2000", "--output"}, "--output", "screen.png"},
      {{"--increment", "721", "--points", "3000", "--frames", "5", "--animation"}, "--animation", "anim.gif"},
      {{"--sheet", "1,90:91:0.5", "--points", "1000", "--output"}, "--output", "sheet.png"},
      {{"--increment", "1", "--points", "3000", "--print-size", "800x600", "--output"}, "--output", "print.png"},
      {{"--increment", "1", "--points", "3000", "--page", "Letter", "--pen", "red", "--svg"}, "--svg", "page.svg"},
      {{"--increment", "-0.25", "--points", "3000", "--language", "nl", "--pdf"}, "--pdf", "print.pdf"},
      {{"--sweep", "719:720:0.5", "--points", "300", "--animation"}, "--animation", "sweep.gif"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<std::string> first = c.first;
    first.push_back(path(c.name));
    ASSERT_EQ(render(first).status, 0);
    const std::string again = std::string("again-") + c.name;
    // No drawing options are passed here, so the increment, the points and all the rest have to
    // come from the recipe in the file.
    const CapturedRun redrawn = render({"--redraw", path(c.name), c.redrawn_option, path(again.c_str())});
    ASSERT_EQ(redrawn.status, 0) << redrawn.err;
    // Comparing whole files also proves that the redrawn one carries the same recipe and can be
    // redrawn in turn.
    EXPECT_TRUE(file_text(path(c.name)) == file_text(path(again.c_str()))) << "the same file, byte for byte";
  }
  // A run written as both: each file's recipe redraws that file.
  ASSERT_EQ(render({"--increment", "721", "--points", "3000", "--frames", "4", "--frame-delay", "0.5", "--output",
                    path("both.png"), "--animation", path("both.gif")})
                .status,
            0);
  // Each file is redrawn alone, although one command wrote both. The PNG's recipe must therefore
  // work without the animation, and the GIF's must keep its frame count and delay.
  for (const auto& [name, option] : {std::pair{"both.png", "--output"}, {"both.gif", "--animation"}}) {
    const std::string again = std::string("again-") + name;
    ASSERT_EQ(render({"--redraw", path(name), option, path(again.c_str())}).status, 0) << name;
    EXPECT_TRUE(file_text(path(name)) == file_text(path(again.c_str()))) << name;
  }
  // Larger, from the screen's recipe.
  ASSERT_EQ(render({"--redraw", path("screen.png"), "--print-size", "1280x960", "--output", path("big.png")}).status,
            0);
  // An option given beside --redraw is applied on top of the recipe, here turning a screen picture
  // into a sized print.
  EXPECT_EQ(read_png_file(path("big.png")).width, 1280u);
  ASSERT_EQ(render({"--increment", "1", "--points", "10", "--no-recipe", "--output", path("bare.png")}).status, 0);
  // With no recipe in the file there is nothing to redraw from, so the tool must refuse instead of
  // drawing some default.
  EXPECT_TRUE(refused_in_one_line(render({"--redraw", path("bare.png"), "--output", path("x.png")})));
}

// The web page's Save and PrintScreen carry the program's own recipe.
TEST_F(PictureTravel, TheProgramsScreenshotsRedrawTheirPixels) {
  for (const bool dutch : {false, true}) {
    SCOPED_TRACE(dutch ? "nl" : "en");
    SimPlatform sim;
    // Draws the run inside the test. The parameter text and the recipe's language are both chosen
    // by dutch; if they disagreed, the redrawn echo would not match the pixels.
    draw_headless_run(sim, {.increment_degrees = 721.5, .link = true, .points = 400,
                            .parameters = dutch ? &dutch_parameter_text() : &english_parameter_text()});
    const std::vector<std::uint8_t> saved =
        stored_screen_png(sim.pixels(), screen_recipe(dutch ? "baanweving" : "orbitweave", 721.5, true, 400, dutch));
    // The stream is a temporary that closes at the end of this statement, so the file is complete
    // before the tool reads it.
    std::ofstream(path("saved.png"), std::ios::binary)
        .write(reinterpret_cast<const char*>(saved.data()), static_cast<std::streamsize>(saved.size()));
    const CapturedRun redrawn = render({"--redraw", path("saved.png"), "--output", path("again.png")});
    ASSERT_EQ(redrawn.status, 0) << redrawn.err;
    const PngFile again = read_png_file(path("again.png"));
    ASSERT_EQ(again.error, "");
    // Compares palette indices, not file bytes, because this PNG comes from another writer than
    // the tool's own. The length is taken from the redrawn picture.
    EXPECT_TRUE(std::equal(again.indices.begin(), again.indices.end(), sim.pixels()));
  }
}

TEST_F(PictureTravel, ABadRecipeIsRefusedWithAShortQuote) {
  const std::string prefix = "<svg><metadata>orbitweave-render 1.0.0; ";
  // The recipes in turn name an output file, write the point count as 1e9, give a 5000-digit
  // increment, leave out a value, ask for another redraw, contain a control byte, and follow a
  // good option with a bad number. Each must be refused as a whole.
  const std::vector<std::string> recipes = {
      "--increment 1 --output /etc/passwd", "--increment 1 --points 1e9", "--increment " + std::string(5000, '9'),
      "--increment", "--redraw x.svg", "--increment 1\x01", "--points 5 --increment abc"};
  for (const std::string& recipe : recipes) {
    SCOPED_TRACE(recipe.substr(0, 30));
    {
      std::ofstream(path("bad.svg")) << prefix << recipe << "</metadata></svg>";
    }
    const CapturedRun run = render({"--redraw", path("bad.svg"), "--svg", path("out.svg")});
    EXPECT_TRUE(refused_in_one_line(run));
    // This matters for the 5000-digit increment: the message may quote only a small part of it.
    EXPECT_LT(run.err.size(), 300u);
    // The refusal has to come before the output file is created.
    EXPECT_FALSE(fs::exists(path("out.svg")));
  }
  std::ofstream(path("not.txt")) << "hello";
  EXPECT_TRUE(refused_in_one_line(render({"--redraw", path("not.txt"), "--svg", path("out.svg")})));
  // A file of an unknown kind, above, and one that does not exist get the same one-line refusal as
  // a bad recipe.
  EXPECT_TRUE(refused_in_one_line(render({"--redraw", path("missing.png"), "--svg", path("out.svg")})));
}

TEST_F(PictureTravel, PeriodIsSaidAndDrawn) {
  const CapturedRun said = render({"--period", "--increment", "721"});
  ASSERT_EQ(said.status, 0) << said.err;
  // 64 * 9 * 625 = 360000. The second arm has the same factors without 3^2, so it closes nine
  // times as often, after 40000.
  EXPECT_NE(said.out.find("closes after 360000 = 2^6 x 3^2 x 5^4 points"), std::string::npos) << said.out;
  EXPECT_NE(said.out.find("arm 2: 40000 = 2^6 x 5^4 points"), std::string::npos);
  // A period too long to count is reported in words; only the text is checked here, not the exit
  // status.
  EXPECT_NE(render({"--period", "--increment", "1e-14"}).out.find("past 2^64"), std::string::npos);
  ASSERT_EQ(render({"--increment", "3600", "--points", "2period", "--output", path("p.png")}).status, 0);
  ASSERT_EQ(render({"--increment", "3600", "--points", "200", "--output", path("n.png")}).status, 0);
  EXPECT_TRUE(file_text(path("p.png")) != file_text(path("n.png"))) << "the recipes differ...";
  // One period of 3600 is 100 points, the count the sheet below uses, so 2period draws the same
  // picture as 200 points. The files still differ because each recipe keeps the count as it was
  // asked for.
  EXPECT_TRUE(read_png_file(path("p.png")).indices == read_png_file(path("n.png")).indices) << "...not the pixels";
  // A sheet's cells each draw their own period.
  ASSERT_EQ(render({"--sheet", "3600", "--points", "period", "--output", path("sp.png")}).status, 0);
  ASSERT_EQ(render({"--sheet", "3600", "--points", "100", "--output", path("sn.png")}).status, 0);
  EXPECT_TRUE(read_png_file(path("sp.png")).indices == read_png_file(path("sn.png")).indices);
  ASSERT_EQ(render({"--redraw", path("sp.png"), "--output", path("sr.png")}).status, 0);
  // The word period survives in the sheet's recipe and is worked out again on redrawing, to the
  // same bytes.
  EXPECT_TRUE(file_text(path("sp.png")) == file_text(path("sr.png")));
  // A period past 2^64 cannot serve as a point count, and one such increment refuses the whole
  // sheet. A multiple must be a number above zero. --period by itself needs an increment, and as
  // it only reports, it takes no output file.
  expect_all_refused({{"--increment", "1e-14", "--points", "period", "--output", "x.png"},
                      {"--increment", "1", "--points", "0period", "--output", "x.png"},
                      {"--increment", "1", "--points", "xperiod", "--output", "x.png"},
                      {"--sheet", "1,1e-14", "--points", "period", "--output", "x.png"},
                      {"--period"},
                      {"--period", "--increment", "1", "--output", "x.png"}});
}

TEST_F(PictureTravel, SweepFramesAreSingleRenders) {
  const CapturedRun swept = render({"--sweep", "720:721:0.5", "--link", "--points", "400", "--frame-delay", "0.25",
                                    "--animation", path("sweep.gif")});
  ASSERT_EQ(swept.status, 0) << swept.err;
  const GifAnimation gif = read_gif_animation(path("sweep.gif"));
  ASSERT_EQ(gif.error, "");
  // Both ends of the sweep are included, so 720 to 721 in steps of 0.5 gives three frames.
  ASSERT_EQ(gif.frames.size(), 3u);
  EXPECT_TRUE(gif.loops_forever);
  const char* increments[] = {"720", "720.5", "721"};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(increments[i]);
    ASSERT_EQ(render({"--increment", increments[i], "--link", "--points", "400", "--output", path("one.png")}).status,
              0);
    // The frame is compared with a separate render of its increment, by palette index, so a frame
    // that kept anything of the one before would fail. one.png is overwritten in each round.
    EXPECT_TRUE(read_png_file(path("one.png")).indices == gif.frames[i].screen);
    // GIF delays are in hundredths of a second, so 0.25 s becomes 25.
    EXPECT_EQ(gif.frames[i].delay_cs, 25);
  }
  // A sweep needs an animation to write to, a full from:to:step range and a step other than 0. Its
  // values replace --increment and its length sets the frame count, so neither option may be given
  // with it. A frame delay without an animation is refused as well.
  expect_all_refused({{"--sweep", "1:2:1", "--output", "x.png"},
                      {"--sweep", "1:2:1", "--increment", "1", "--animation", "x.gif"},
                      {"--sweep", "1", "--animation", "x.gif"},
                      {"--sweep", "1:2:1", "--frames", "4", "--animation", "x.gif"},
                      {"--increment", "1", "--frame-delay", "1", "--output", "x.png"},
                      {"--sweep", "1:2:0", "--animation", "x.gif"}});
}

}  // namespace
}  // namespace orbitweave
