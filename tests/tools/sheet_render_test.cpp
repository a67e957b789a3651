// orbitweave-render --sheet end to end: every cell is the single render of
// its increment, the bytes do not depend on the number of jobs, and what it
// refuses or stops leaves nothing behind.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "interrupted_render.h"
#include "platform/platform.h"
#include "png_file.h"
#include "render_tool_folder.h"
#include "tests/support/test_scale.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// Runs the program as a child process on sheets of several increments and checks the picture
// files, exit statuses and messages it leaves. Each test has the folder that RenderToolFolder
// makes and removes, and reads results back from it as palette indices or raw bytes. The reference
// for a sheet is the program itself, run once per increment with the same options. Failures are
// told apart by exit status: 5 for a drawing error, 2 for a refused command line, 130 for an
// interrupt and 1 for lack of memory.
class SheetRender : public RenderToolFolder {};

// The pixels of a cell, cut out of the sheet.
std::vector<std::uint8_t> cell_of(const PngFile& sheet, int left, int top) {
  std::vector<std::uint8_t> cell;
  for (int y = 0; y < screen_height; ++y) {
    // Indices run row by row, so in a sheet 1286 wide the cell at left 644, top 2 begins at 2 *
    // 1286 + 644 = 3216. The bounds are not checked here: the cell must lie wholly inside the
    // sheet.
    const auto row = sheet.indices.begin() + (top + y) * static_cast<int>(sheet.width) + left;
    cell.insert(cell.end(), row, row + screen_width);
  }
  return cell;
}

TEST_F(SheetRender, EveryCellIsTheSingleRenderOfItsIncrement) {
  const struct {
    std::vector<std::string> options;  // beside --sheet
    std::vector<std::string> increments;
  } sheets[] = {
      {{"--points", "3000"}, {"1", "721", "-12.5", "0.3", "3600.1"}},
      {{"--points", "500", "--link"}, {"721", "90", "1e-3"}},
      {{"--points", "2000", "--language", "nl", "--link"}, {"3600", "7"}},
  };
  for (const auto& sheet : sheets) {
    std::string list;
    for (const std::string& increment : sheet.increments) list += (list.empty() ? "" : ",") + increment;
    SCOPED_TRACE(list);
    // Two columns are forced so that the places below follow from cell % 2 and cell / 2.
    std::vector<std::string> arguments = {"--sheet", list, "--columns", "2", "--output", path("sheet.png")};
    arguments.insert(arguments.end(), sheet.options.begin(), sheet.options.end());
    const CapturedRun run = render(arguments);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    const PngFile png = read_png_file(path("sheet.png"));
    ASSERT_EQ(png.error, "");
    // Rounded up: five increments make (5 + 1) / 2 = 3 rows, and a height of 2 + 3 * 482 = 1448.
    const int rows = static_cast<int>(sheet.increments.size() + 1) / 2;
    // These must stop the test on a mismatch, because cell_of and the border checks index by the
    // expected sizes.
    ASSERT_EQ(png.width, 2u + 2 * 642);
    ASSERT_EQ(png.height, 2u + static_cast<unsigned>(rows) * 482);
    for (std::size_t cell = 0; cell < sheet.increments.size(); ++cell) {
      SCOPED_TRACE("cell " + std::to_string(cell + 1));
      std::vector<std::string> single = {"--increment", sheet.increments[cell], "--output", path("single.png")};
      single.insert(single.end(), sheet.options.begin(), sheet.options.end());
      ASSERT_EQ(render(single).status, 0);
      const PngFile alone = read_png_file(path("single.png"));
      // Cells start after a margin of 2 and repeat every 642 across and 482 down: the fourth,
      // index 3, stands at left 644, top 484.
      const int left = 2 + static_cast<int>(cell % 2) * 642;
      const int top = 2 + static_cast<int>(cell / 2) * 482;
      EXPECT_TRUE(cell_of(png, left, top) == alone.indices);
      EXPECT_EQ(png.indices[static_cast<std::size_t>(top - 1) * png.width + left], 8) << "the border above";
      EXPECT_EQ(png.indices[static_cast<std::size_t>(top) * png.width + left - 1], 8) << "the border left";
    }
    if (sheet.increments.size() % 2 == 1) {
      EXPECT_EQ(png.indices.back(), 8) << "the empty slot";
    }
    EXPECT_EQ(png.palette.size(), 16u);
  }
}

TEST_F(SheetRender, SameBytesWhateverTheNumberOfJobs) {
  // The range includes both ends and gives 10 increments; 721 makes 11, which need three rows of
  // four.
  const std::vector<std::string> sheet = {"--sheet", "0:3600:400,721", "--points", "20000"};
  std::vector<std::string> one = sheet, four = sheet;
  one.insert(one.end(), {"--jobs", "1", "--output", path("one.png")});
  four.insert(four.end(), {"--jobs", "4", "--output", path("four.png")});
  ASSERT_EQ(render(one).status, 0);
  ASSERT_EQ(render(four).status, 0);
  // Whole files are compared, not decoded pixels, so the compressed data may not vary with the
  // order in which jobs finish either.
  EXPECT_EQ(file_text(path("one.png")), file_text(path("four.png")));
  const PngFile png = read_png_file(path("four.png"));
  EXPECT_EQ(png.width, 2u + 4 * 642) << "11 cells: 4 columns";
  EXPECT_EQ(png.height, 2u + 3 * 482);
}

TEST_F(SheetRender, ACellsFatalErrorIsReportedAndLeavesNoFile) {
  // Cells 2 and 4 both fail, and with four jobs either may fail first; the report must still name
  // the earlier one.
  const CapturedRun run = render({"--sheet", "1,1e21,2,1e22", "--points", "10", "--jobs", "4", "--output", path("no.png")});
  EXPECT_EQ(run.status, 5);
  EXPECT_EQ(run.err, "Error 5\norbitweave-render: in cell 2 of 4, increment 1E+21\n");
  EXPECT_FALSE(fs::exists(path("no.png")));

  // The rows above the failed cell were already written: they go too.
  const CapturedRun late = render({"--sheet", "1:8:1,-1e21", "--columns", "3", "--points", "1000", "--output",
                                   path("late.png")});
  // The range fills cells 1 to 8, which puts the failing increment ninth, at the end of the third
  // row.
  EXPECT_EQ(late.status, 5);
  EXPECT_EQ(late.err, "Error 5\norbitweave-render: in cell 9 of 9, increment -1E+21\n");
  // Going through the whole folder also catches a leftover under another name; only out and err
  // are let through.
  for (const auto& entry : fs::directory_iterator(directory_)) {
    EXPECT_TRUE(entry.path().filename() == "out" || entry.path().filename() == "err") << entry.path();
  }
}

TEST_F(SheetRender, RefusedCommandLinesExitWith2AndOneLine) {
  std::string too_long = "1";
  // With the leading 1 this makes 1025 increments, one more than the 1024 that the out-of-memory
  // test below asks for.
  for (int i = 0; i < 1024; ++i) too_long += ",2";
  // The ranges fail in different ways: 0:1025:1 counts 1026 values, while 1e300 / 1e-300 is beyond
  // a double, so a count must be judged before it becomes an integer. The last case has --columns
  // without --sheet.
  const std::vector<std::vector<std::string>> cases = {
      {"--sheet", "", "--output", "x.png"},
      {"--sheet", "1,,2", "--output", "x.png"},
      {"--sheet", "1:2", "--output", "x.png"},
      {"--sheet", "1:2:0", "--output", "x.png"},
      {"--sheet", "2:1:1", "--output", "x.png"},
      {"--sheet", "0:1025:1", "--output", "x.png"},
      {"--sheet", "0:1e300:1e-300", "--output", "x.png"},
      {"--sheet", too_long, "--output", "x.png"},
      {"--sheet", "1e999", "--output", "x.png"},
      {"--sheet", "1,2"},
      {"--sheet", "1,2", "--increment", "1", "--output", "x.png"},
      {"--sheet", "1,2", "--output", "x.png", "--animation", "x.gif"},
      {"--sheet", "1,2", "--output", "x.png", "--print-size", "1280x960"},
      {"--sheet", "1,2", "--output", "x.png", "--svg", "x.svg"},
      {"--sheet", "1,2", "--output", "x.png", "--frames", "5"},
      {"--sheet", "1,2", "--output", "x.png", "--no-text"},
      {"--sheet", "1,2", "--output", "x.png", "--columns", "0"},
      {"--sheet", "1,2", "--output", "x.png", "--columns", "1025"},
      {"--sheet", "1,2", "--output", "x.png", "--jobs", "0"},
      {"--sheet", "1,2", "--output", "x.png", "--jobs", "1025"},
      {"--sheet", "1,2", "--output", "x.png", "--jobs", "many"},
      {"--increment", "1", "--output", "x.png", "--columns", "2"},
  };
  expect_all_refused(cases);
  EXPECT_FALSE(fs::exists(path("x.png")));
}

TEST_F(SheetRender, OneProgressBarForTheSheetAndCtrlCLeavesNothing) {
  // Four cells of 400,000,000 points add up to the total awaited here, which shows that the bar
  // counts the sheet and not one cell.
  const InterruptedRender run = interrupt_render(
      {"--sheet", "1:4:1", "--points", "400000000", "--output", path("never.png")}, " / 1,600,000,000 points");
  EXPECT_TRUE(run.saw_text) << run.shown;
  // 128 plus 2, the number of SIGINT, as shells report a program ended by that signal.
  EXPECT_EQ(run.status, 130);
  // Four bytes: a carriage return, then the three of the escape sequence that erases to the end of
  // the line.
  EXPECT_EQ(run.shown.substr(run.shown.size() - 4), "\r\x1b[K") << "the bar is cleared";
  EXPECT_TRUE(fs::is_empty(directory_)) << "no picture, no temporary file";
}

// A sheet of 1024 screens needs about 300 MB for its picture alone.
TEST_F(SheetRender, RunningOutOfMemoryEndsWith1AndALineAndLeavesNothing) {
#ifdef ORBITWEAVE_TEST_UNDER_SANITIZER
  GTEST_SKIP() << "a sanitizer's shadow memory does not fit under the limit";
#endif
  // The picture gets a folder apart from directory_, which is handed to run_captured, so that
  // is_empty below speaks of the picture alone.
  const fs::path folder = directory_ / "pictures";
  fs::create_directory(folder);
  const std::string picture = (folder / "big.png").string();
  for (const char* jobs : {"1", "4"}) {
    // ulimit -v counts in KiB, so this allows 256,000,000 bytes of address space, less than the
    // picture needs. It binds the shell that runs the program, not the test itself.
    const CapturedRun run =
        run_captured(directory_, "ulimit -v 250000;", ORBITWEAVE_RENDER_PATH,
                     {"--sheet", "1:1024:1", "--points", "100", "--jobs", jobs, "--output", picture});
    EXPECT_EQ(run.status, 1) << jobs << " jobs";
    EXPECT_EQ(run.err, "orbitweave-render: cannot draw " + picture + ": out of memory\n");
    EXPECT_TRUE(fs::is_empty(folder)) << "no picture, no temporary file";
  }
}

}  // namespace
}  // namespace orbitweave
