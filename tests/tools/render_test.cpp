// orbitweave-render end to end: it draws the committed golden pictures pixel
// for pixel (tests/data/golden), writes the same bytes on every number of
// jobs, and refuses bad arguments with exit status 2.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "files/gif_file.h"
#include "platform/platform.h"
#include "png_file.h"
#include "render_tool.h"
#include "tests/support/captured_run.h"
#include "tests/support/picture_list.h"
#include "tests/support/screen_cells.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// The tests run the orbitweave-render executable and judge it by its exit status, its two output
// streams and the files it leaves. Pictures are decoded and compared by colour index through
// same_screen, so a different PNG encoding of the same picture still passes; the tests of --jobs
// and of standard output compare raw bytes instead. The golden pictures are also checked on their
// own, without running the tool, so a wrong picture committed as golden does not simply confirm
// itself.
const fs::path golden_directory = fs::path(ORBITWEAVE_TEST_DATA_DIR) / "golden";

std::vector<ListedPicture> golden_cases() { return read_picture_list(golden_directory / "cases.txt"); }

// Where two screens differ: how many pixels, the first one, the box around
// them all, and what the echo at the start of row 1 reads in each.
::testing::AssertionResult same_screen(const PngFile& expected, const PngFile& actual) {
  const std::size_t screen_size = std::size_t{screen_width} * screen_height;
  // Must come before the loop and the row_text calls: the loop indexes both pictures by the
  // expected one's length, and row_text gets only a pointer, with no length to stop at.
  if (expected.indices.size() != screen_size || actual.indices.size() != screen_size) {
    return ::testing::AssertionFailure() << "size " << actual.width << " x " << actual.height << ", expected "
                                         << expected.width << " x " << expected.height;
  }
  const int width = static_cast<int>(expected.width);
  // The start values lie outside the picture, so the first differing pixel replaces them: left
  // begins one past the last column, and top below 0 means no row has been found yet.
  int count = 0, first = -1, left = width, right = -1, top = -1, bottom = -1;
  for (int i = 0; i < static_cast<int>(expected.indices.size()); ++i) {
    if (expected.indices[i] == actual.indices[i]) continue;
    if (count++ == 0) first = i;
    // An index splits into column and row by the width: at a width of 640, index 1925 is column 5
    // of row 3.
    left = std::min(left, i % width);
    right = std::max(right, i % width);
    // Pixels are visited row by row, so the first difference gives the top row and the latest one
    // the bottom; only the columns need min and max.
    if (top < 0) top = i / width;
    bottom = i / width;
  }
  if (count == 0) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << count << " pixels differ, first at (" << first % width << ", " << first / width << "): colour "
         << int(actual.indices[first]) << ", expected " << int(expected.indices[first]) << "; all within x " << left
         << ".." << right << ", y " << top << ".." << bottom << "; row 1 starts \""
         << row_text(actual.indices.data(), 1).substr(0, 16) << "\", expected \""
         << row_text(expected.indices.data(), 1).substr(0, 16) << "\"";
}

TEST_F(RenderTool, DrawsTheGoldenPictures) {
  const std::vector<ListedPicture> cases = golden_cases();
  // An empty list would pass without drawing anything, so a list shorter than three cases fails
  // here.
  ASSERT_GE(cases.size(), 3u) << "cases.txt in " << golden_directory;
  for (const ListedPicture& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case writes to the same path. The status is asserted before the file is read, so a
    // failed run ends the test instead of comparing the picture of the case before.
    const fs::path path = output_path("picture.png");
    std::vector<std::string> arguments = c.options;
    arguments.insert(arguments.end(), {"--output", path.string()});
    const CapturedRun outcome = render(arguments);
    ASSERT_EQ(outcome.status, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");

    const PngFile golden = read_png_file((golden_directory / c.name).string());
    ASSERT_EQ(golden.error, "");
    const PngFile drawn = read_png_file(path.string());
    ASSERT_EQ(drawn.error, "");
    EXPECT_TRUE(same_screen(golden, drawn))
        << "if the picture is meant to change, run tests/data/make-golden.sh and look at the new pictures";
  }
}

// The golden pictures are what they claim to be, whatever drew them.
TEST_F(RenderTool, GoldenPicturesShowTheEchoOfTheirIncrement) {
  // The echo is written with its blanks: a positive number has one where the minus sign would
  // stand, and one follows the number. The exponent form 3e1 in the file name is echoed as 30.
  const std::pair<const char*, const char*> echoes[] = {
      {"dots-1-degree.png", " 1 "},
      {"linked-721-degrees.png", " 721 "},
      {"dutch-linked-minus-12.5.png", "-12.5 "},
      {"first-point-only-3e1.png", " 30 "},
  };
  for (const auto& [file, echo] : echoes) {
    const PngFile golden = read_png_file((golden_directory / file).string());
    ASSERT_EQ(golden.error, "");
    ASSERT_EQ(golden.indices.size(), std::size_t{screen_width} * screen_height) << file;
    // The figure reaches into row 1 further right.
    EXPECT_EQ(row_text(golden.indices.data(), 1).substr(0, 8), (echo + std::string(8, ' ')).substr(0, 8)) << file;
    // Columns count from 1, so "-12.5 " covers columns 1 to 6. Blank cells are skipped, and only
    // the characters must have colour 3.
    for (int column = 1; column <= static_cast<int>(std::string_view(echo).size()); ++column) {
      const CellText cell = read_cell(golden.indices.data(), 1, column);
      if (cell.byte != ' ') {
        EXPECT_EQ(cell.colour, 3) << file << " column " << column;
      }
    }
    // Pixels are stored row after row, so this is column 320 of pixel row 236, both counted from
    // 0.
    EXPECT_EQ(golden.indices[236 * screen_width + 320], 14) << file << ": the star";
  }
}

TEST_F(RenderTool, HelpGoesToStandardOutput) {
  const CapturedRun outcome = render({"--help"});
  EXPECT_EQ(outcome.status, 0);
  // rfind with position 0 can match only at the very start, so this is a prefix test that doesn't
  // search the rest of the text.
  EXPECT_EQ(outcome.out.rfind("usage: orbitweave-render --increment DEGREES", 0), 0u) << outcome.out;
  EXPECT_EQ(outcome.err, "");
}

TEST_F(RenderTool, BadArgumentsExitWith2AndOneLine) {
  // These cover a missing or unknown option, an option without its value, and values that are
  // malformed or out of range. 1e999 is well formed but too large for a double, and " 1" has a
  // leading blank that a lenient number parser would skip.
  const std::vector<std::vector<std::string>> cases = {
      {},
      {"--frobnicate", "--increment", "1", "--output", "x.png"},
      {"--output", "x.png", "--increment"},
      {"--increment", "1"},
      {"--output", "x.png"},
      {"--increment", "abc", "--output", "x.png"},
      {"--increment", "1x", "--output", "x.png"},
      {"--increment", " 1", "--output", "x.png"},
      {"--increment", "", "--output", "x.png"},
      {"--increment", "inf", "--output", "x.png"},
      {"--increment", "nan", "--output", "x.png"},
      {"--increment", "1e999", "--output", "x.png"},
      {"--increment", "+-1", "--output", "x.png"},
      {"--increment", "1", "--points", "0", "--output", "x.png"},
      {"--increment", "1", "--points", "-3", "--output", "x.png"},
      {"--increment", "1", "--points", "1.5", "--output", "x.png"},
      {"--increment", "1", "--points", "many", "--output", "x.png"},
      {"--increment", "1", "--language", "fr", "--output", "x.png"},
  };
  for (const auto& arguments : cases) {
    std::string shown;
    // The brackets make an empty argument or a leading blank visible in a failure message.
    for (const std::string& a : arguments) shown += "[" + a + "] ";
    const CapturedRun outcome = render(arguments);
    EXPECT_EQ(outcome.status, 2) << shown;
    EXPECT_EQ(outcome.out, "") << shown;
    // Needed before the next check: on an empty string find gives npos and size() - 1 wraps around
    // to the same value, so silence would count as one line.
    ASSERT_FALSE(outcome.err.empty()) << shown;
    // The first newline must be the last character, which means exactly one line, properly ended.
    EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << shown << outcome.err;
  }
}

TEST_F(RenderTool, FatalErrorOfTheRunIsReportedWithItsCode) {
  const fs::path path = output_path("never.png");
  // 1e21 is a finite number and passes the argument check, so the failure comes from the run
  // itself, with its own code as exit status instead of 2.
  const CapturedRun outcome = render({"--increment", "1e21", "--output", path.string()});
  EXPECT_EQ(outcome.status, 5);
  EXPECT_EQ(outcome.err, "Error 5: the increment is too large for the arms' phases\n");
  EXPECT_FALSE(fs::exists(path));
}

TEST_F(RenderTool, OutputDashWritesThePictureToStandardOutput) {
  const fs::path path = output_path("file.png");
  ASSERT_EQ(render({"--increment", "721", "--link", "--points", "300", "--output", path.string()}).status, 0);
  const CapturedRun outcome = render({"--increment", "721", "--link", "--points", "300", "--output", "-"});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  EXPECT_EQ(outcome.err, "");
  EXPECT_EQ(outcome.out, file_text(path)) << "the same bytes as the file";
  EXPECT_FALSE(fs::exists(directory_ / "-")) << "no file named -";
}

// --jobs splits the drawing over threads; the files stay the same bytes.
TEST_F(RenderTool, EveryNumberOfJobsWritesTheSameBytes) {
  // Each run starts with --increment and its value, because the failure messages below print
  // arguments[1]. The empty string after --animation holds the place of the GIF's path.
  const std::vector<std::vector<std::string>> runs = {
      {"--increment", "1", "--points", "200000"},
      {"--increment", "721", "--link", "--points", "100000"},
      {"--increment", "3600.1", "--points", "300000", "--animation", "", "--frames", "12"},
  };
  for (std::vector<std::string> arguments : runs) {
    const bool animation = std::find(arguments.begin(), arguments.end(), "--animation") != arguments.end();
    std::string reference_png, reference_gif;
    // One job comes first and supplies the reference. 7 divides none of the point counts, so the
    // work can't split evenly there.
    for (const char* jobs : {"1", "4", "7"}) {
      const fs::path png = output_path("jobs.png"), gif = output_path("jobs.gif");
      std::vector<std::string> with = arguments;
      // Replaces the empty value behind --animation in this pass's copy. It relies on the flag
      // being present, since without it find would return end().
      if (animation) *(std::find(with.begin(), with.end(), "--animation") + 1) = gif.string();
      with.insert(with.end(), {"--jobs", jobs, "--output", png.string()});
      const CapturedRun outcome = render(with);
      ASSERT_EQ(outcome.status, 0) << outcome.err;
      // An empty reference marks the first pass, which only stores its files and has nothing to
      // compare with.
      if (reference_png.empty()) {
        reference_png = file_text(png);
        if (animation) reference_gif = file_text(gif);
        continue;
      }
      // Comparing inside EXPECT_TRUE keeps the binary contents out of a failure message.
      EXPECT_TRUE(file_text(png) == reference_png) << arguments[1] << " degrees, --jobs " << jobs;
      if (animation) {
        EXPECT_TRUE(file_text(gif) == reference_gif) << arguments[1] << " degrees, --jobs " << jobs;
      }
    }
  }
}

TEST_F(RenderTool, UnwritableOutputExitsWith1) {
  // The arguments are well formed, so this is a failed write with status 1, not a refusal with
  // status 2.
  const CapturedRun outcome =
      render({"--increment", "1", "--points", "10", "--output", "/nonexistent-directory/x.png"});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err, "");
}

// Frame k of F is the screen after ceil(N k / F) points, exactly as the PNG
// of that many points shows it, and the last frame is the --output picture.
TEST_F(RenderTool, AnimationFramesAreTheScreensAfterTheirPoints) {
  const fs::path gif_path = output_path("filling.gif");
  const fs::path last_path = output_path("last.png");
  const CapturedRun outcome = render({"--increment", "721", "--link", "--points", "1000", "--frames", "3",
                                      "--animation", gif_path.string(), "--output", last_path.string()});
  ASSERT_EQ(outcome.status, 0) << outcome.err;
  const GifAnimation gif = read_gif_animation(gif_path.string());
  ASSERT_EQ(gif.error, "");
  EXPECT_TRUE(gif.loops_forever);
  ASSERT_EQ(gif.frames.size(), 3u);
  // For 1000 points in 3 frames: 1000 / 3 rounds up to 334, 2000 / 3 to 667, and the last is 1000
  // exactly.
  const char* frame_points[] = {"334", "667", "1000"};
  for (std::size_t k = 0; k < gif.frames.size(); ++k) {
    SCOPED_TRACE("frame " + std::to_string(k + 1));
    // GIF delays are in hundredths of a second: 0.1 s for each frame but the last, which stays for
    // 3 s before the loop restarts.
    EXPECT_EQ(gif.frames[k].delay_cs, k + 1 == gif.frames.size() ? 300 : 10);
    const fs::path png_path = output_path("frame.png");
    ASSERT_EQ(render({"--increment", "721", "--link", "--points", frame_points[k], "--output", png_path.string()})
                  .status,
              0);
    PngFile frame = read_png_file(png_path.string());
    ASSERT_EQ(frame.error, "");
    // The copy takes its width and height from the PNG and only the pixels from the GIF, which
    // lets same_screen compare the two.
    PngFile from_gif = frame;
    from_gif.indices = gif.frames[k].screen;
    EXPECT_TRUE(same_screen(frame, from_gif));
  }
  EXPECT_EQ(read_png_file(last_path.string()).indices, gif.frames.back().screen);
}

TEST_F(RenderTool, AnimationIntoAnUnwritablePlaceLeavesNothing) {
  const fs::path folder = output_path("folder");
  fs::create_directories(folder);
  // The animation's path is an existing folder, which can't be written as a file. The folder must
  // stay empty, so no partial file may remain inside it either.
  const CapturedRun outcome = render({"--increment", "1", "--points", "100", "--animation", folder.string()});
  EXPECT_EQ(outcome.status, 1);
  EXPECT_NE(outcome.err.find("folder"), std::string::npos) << outcome.err;
  EXPECT_TRUE(fs::is_empty(folder));
}

TEST_F(RenderTool, BothOutputsNamingOneFileAreRefused) {
  const fs::path folder = output_path("one-file");
  fs::create_directories(folder);
  // The link points to x, which doesn't exist, so the tool has to see that both names lead to one
  // file before there is any file to compare.
  fs::create_symlink("x", folder / "link");
  const std::pair<std::string, std::string> cases[] = {
      {"x", "x"}, {"x", "./x"}, {"link", "x"}, {"./link", "./x"}, {"-", "-"},
  };
  for (const auto& [output, animation] : cases) {
    SCOPED_TRACE(output + " and " + animation);
    const CapturedRun outcome = run_captured(folder, "", ORBITWEAVE_RENDER_PATH,
                                             {"--increment", "1", "--points", "100", "--output", output,
                                              "--animation", animation});
    EXPECT_EQ(outcome.status, 2);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err.rfind("orbitweave-render: --output and --animation name the same file", 0), 0u)
        << outcome.err;
    // The refusal must come before anything is written. It also leaves the link dangling for the
    // next case.
    EXPECT_FALSE(fs::exists(folder / "x"));
  }
}

// A huge argument is cut in the one line that names it (twice at most); the name itself is
// used whole.
TEST_F(RenderTool, AHugeArgumentIsCutInItsMessage) {
  const std::string huge(100000, '7');
  const std::vector<std::vector<std::string>> cases = {
      {"--increment", huge + "x", "--output", "x.png"},
      {"--increment", "1", "--language", huge},
      {"--increment", "1", "--output", "/nonexistent-folder/" + huge + ".png"},
      {"--increment", "1", "--output", huge + ".gif"},
      {"--sheet", huge + ",", "--output", "x.png"},
      {"--sheet", "1:" + huge + ":1:", "--output", "x.png"},
      {"--sheet", "2:1" + huge + ":-1", "--output", "x.png"},
      {"--sheet", "1:2:1x" + huge, "--output", "x.png"},
      {"--increment", "1", "--print-size", huge + "x", "--output", "x.png"},
      {"--increment", "1", "--print-size", huge + "x" + huge, "--output", "x.png"},
      {"--increment", "1", "--print-size", "1" + std::string(6000, '0') + "x1", "--output", "x.png"},
      {"--increment", "1", "--svg", "x.svg", "--dot-radius", huge},
  };
  for (const auto& arguments : cases) {
    const CapturedRun outcome = render(arguments);
    // The cases mix refused arguments with outputs that can't be written, so only failure is
    // required, not one particular status.
    EXPECT_NE(outcome.status, 0);
    // The limit leaves room for the message and two shortened excerpts, while one uncut argument
    // would exceed it many times over. The failure text is itself cut to 400 characters.
    EXPECT_LT(outcome.err.size(), 400u) << outcome.err.substr(0, 400);
    EXPECT_NE(outcome.err.find("..."), std::string::npos) << outcome.err;
  }
}

}  // namespace
}  // namespace orbitweave
