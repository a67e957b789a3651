// The pieces of contact sheets and prints that need no drawing: the list of
// increments, the grid, the print's size and geometry.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tools/exact_decimal.h"
#include "tools/print_geometry.h"
#include "tools/sheet_layout.h"
#include "tools/sheet_list.h"

namespace orbitweave {
namespace {

// ASSERT macros need a function that returns void, so a refusal is recorded with EXPECT and the
// caller still compares whatever came out.
std::vector<double> listed(const std::string& list) {
  std::vector<double> increments;
  std::string error;
  EXPECT_TRUE(read_sheet_list(list, increments, error)) << list << ": " << error;
  return increments;
}

// The vectors are compared with ==, so each increment has to be the very double its literal gives.
// The second case takes (722 - 719) / 0.25 = 12 steps, hence 13 increments, both ends included.
TEST(SheetList, IncrementsRangesAndBothMixed) {
  const struct {
    const char* list;
    std::vector<double> increments;
  } cases[] = {
      {"720,721,3600,3600.1", {720, 721, 3600, 3600.1}},
      {"719:722:0.25", {719, 719.25, 719.5, 719.75, 720, 720.25, 720.5, 720.75, 721, 721.25, 721.5, 721.75, 722}},
      {"90,1:3:1,-0.5", {90, 1, 2, 3, -0.5}},
      {"3:1:-1", {3, 2, 1}},
      {"1:1:5", {1}},
      {"1:2.5:1", {1, 2}},  // TO not reached exactly is not passed
      {"-1:1:1", {-1, 0, 1}},
      {"1e3:3e3:1E3,+5", {1000, 2000, 3000, 5}},
  };
  for (const auto& c : cases) EXPECT_EQ(listed(c.list), c.increments) << c.list;
}

// Binary steps would give 0.30000000000000004 and 0.7999999999999999; the
// sheet's cell would then not be the render of the increment its echo shows.
TEST(SheetList, RangeStepsAreExactDecimals) {
  EXPECT_EQ(listed("0:0.3:0.1"), (std::vector<double>{0, 0.1, 0.2, 0.3}));
  const std::vector<double> tenths = listed("0:1:0.1");
  // Asserted before tenths[8] is read, which would lie outside a shorter vector. Ten steps of 0.1
  // and the start make 11.
  ASSERT_EQ(tenths.size(), 11u);
  EXPECT_EQ(tenths[8], 0.8);
  EXPECT_EQ(listed("3600:3600.3:0.1").back(), 3600.3);
  // With a fixed margin such as 1e-9 on TO, steps this small would seem never to pass it; the end
  // has to be found by exact comparison.
  EXPECT_EQ(listed("1e-300:3e-300:1e-300"), (std::vector<double>{1e-300, 2e-300, 3e-300}));
}

TEST(SheetList, AtMost1024Increments) {
  EXPECT_EQ(listed("1:1024:1").size(), 1024u);
  std::string ones = "1";
  // The string starts with one item and gains 1023, which is exactly the limit; one more ",1"
  // below makes 1025.
  for (int i = 1; i < 1024; ++i) ones += ",1";
  EXPECT_EQ(listed(ones).size(), 1024u);

  // The limit holds for the whole list, not for one item: "0,1:1024:1" is 1 + 1024. The last two
  // ranges would take 1e600 and 1e320 steps, more than a double can hold, so they must be refused
  // without listing the increments or counting them in a double.
  for (const std::string& list : std::vector<std::string>{"1:1025:1", "0,1:1024:1", ones + ",1", "0:1e300:1e-300",
                                  "0:1:1e-320"}) {
    std::vector<double> increments;
    std::string error;
    EXPECT_FALSE(read_sheet_list(list, increments, error)) << list.substr(0, 40);
    EXPECT_EQ(error, "more than 1024 increments") << list.substr(0, 40);
  }
}

// Messages are compared whole, and they quote the item as typed, blanks included. A range is
// refused when its first step leads away from TO, as 2:1:1 does, whereas 1:1:5 above is accepted
// because FROM already is TO. In the last case the second increment is 5e-324 - 4.9e-324 = 1e-325:
// still above TO, but too small for any double except 0.
TEST(SheetList, RefusedListsSayWhy) {
  const struct {
    const char* list;
    const char* error;
  } cases[] = {
      {"", "the list is empty"},
      {"1,,2", "the list '1,,2' has an empty item"},
      {"1,", "the list '1,' has an empty item"},
      {",1", "the list ',1' has an empty item"},
      {"abc", "'abc' is not a decimal number"},
      {"1, 2", "' 2' is not a decimal number"},
      {"inf", "'inf' is not a decimal number"},
      {"1e999", "'1e999' is out of range"},
      {"1:2", "'1:2' is not a range FROM:TO:STEP"},
      {"1:2:3:4", "'1:2:3:4' is not a range FROM:TO:STEP"},
      {"1:x:1", "in the range '1:x:1': 'x' is not a decimal number"},
      {"1:2:", "in the range '1:2:': '' is not a decimal number"},
      {"1:2:0", "the range '1:2:0' has a step of 0"},
      {"1:2:-0.0", "the range '1:2:-0.0' has a step of 0"},
      {"2:1:1", "the range '2:1:1' holds no increment: its step leads away from 1"},
      {"1:2:-1", "the range '1:2:-1' holds no increment: its step leads away from 2"},
      {"5e-324:0:-4.9e-324", "the range '5e-324:0:-4.9e-324' reaches an increment out of range"},
  };
  for (const auto& c : cases) {
    // The 42 is there to show that a refused list neither clears the vector nor leaves part of its
    // increments in it.
    std::vector<double> increments{42};
    std::string error;
    EXPECT_FALSE(read_sheet_list(c.list, increments, error)) << c.list;
    EXPECT_EQ(error, c.error) << c.list;
    EXPECT_EQ(increments, std::vector<double>{42}) << "untouched: " << c.list;
  }
}

TEST(ExactDecimal, AddsAndComparesWithoutRounding) {
  ExactDecimal a, b;
  ASSERT_TRUE(read_exact_decimal("0.1", a));
  ASSERT_TRUE(read_exact_decimal("-0.30", b));
  // Three times 0.1 less 0.30 is exactly 0, where doubles would leave about 5.6e-17. The trailing
  // zero of 0.30 must not matter either.
  EXPECT_EQ(decimal_text(add(add(add(a, a), a), b)), "0");
  EXPECT_EQ(decimal_text(add(a, b)), "-2e-1");
  EXPECT_LT(compare(b, a), 0);
  ASSERT_TRUE(read_exact_decimal("1e300", a));
  ASSERT_TRUE(read_exact_decimal("1e-300", b));
  // The sum has 601 digits, from 10^300 down to 10^-300; a double would drop the small part and
  // compare equal.
  EXPECT_GT(compare(add(a, b), a), 0) << "the tiny part is kept";
  for (const char* malformed : {"", ".", "-", "1e", "1e+", "1.2.3", "1x", "--1"}) {
    EXPECT_FALSE(read_exact_decimal(malformed, a)) << malformed;
  }
}

// With columns 0 the grid takes the smallest number of columns whose square holds the cells: 10
// cells need 4, since 3 x 3 = 9 is too few, and then 3 rows. A given number is cut down to the
// number of cells, so 3 cells in 10 columns make 3 columns.
TEST(SheetLayout, NearSquareGridUnlessColumnsAreGiven) {
  const struct {
    int cells, columns, expected_columns, expected_rows;
  } cases[] = {
      {1, 0, 1, 1}, {2, 0, 2, 1}, {4, 0, 2, 2}, {6, 0, 3, 2}, {9, 0, 3, 3},
      {10, 0, 4, 3}, {1024, 0, 32, 32}, {6, 1, 1, 6}, {6, 4, 4, 2}, {3, 10, 3, 1},
  };
  for (const auto& c : cases) {
    SheetLayout layout;
    std::string error;
    ASSERT_TRUE(lay_out_sheet(c.cells, c.columns, layout, error)) << error;
    EXPECT_EQ(layout.columns, c.expected_columns) << c.cells << " cells, columns " << c.columns;
    EXPECT_EQ(layout.rows, c.expected_rows) << c.cells << " cells, columns " << c.columns;
    // Each column is a 640 pixel cell with a 2 pixel border before it, and one more border closes
    // the sheet: 3 columns give 2 + 3 * 642 = 1928.
    EXPECT_EQ(layout.width, 2 + layout.columns * 642);
    EXPECT_EQ(layout.height, 2 + layout.rows * 482);
  }
  SheetLayout layout;
  std::string error;
  ASSERT_TRUE(lay_out_sheet(6, 0, layout, error));
  // Cells count from 0, row by row: in 3 columns cell 4 is the second of the second row, at 644,
  // 484.
  EXPECT_EQ(layout.cell_left(4), 2 + 642);
  EXPECT_EQ(layout.cell_top(4), 2 + 482);
}

TEST(SheetLayout, RefusesAPictureBeyondWhatPngHolds) {
  SheetLayout layout;
  std::string error;
  EXPECT_TRUE(lay_out_sheet(1024, 1024, layout, error));
  // The last two arguments replace the cell's size. 1024 cells of 1000 pixels and their borders
  // give 2 + 1024 * 1002 = 1026050, past the limit, though the same grid of ordinary cells fits
  // with 657410. The call with one column below meets the same limit in height.
  EXPECT_FALSE(lay_out_sheet(1024, 1024, layout, error, 1000, 10));
  EXPECT_EQ(error, "a sheet of 1024 x 1 cells is 1026050 x 14 pixels, more than a PNG file holds (1000000 pixels a side)");
  EXPECT_FALSE(lay_out_sheet(1024, 1, layout, error, 10, 1000));
}

TEST(PrintSize, ReadsWidthByHeightWithinCairosLimits) {
  int width = 0, height = 0;
  std::string error;
  ASSERT_TRUE(read_print_size("3840x2160", width, height, error)) << error;
  EXPECT_EQ(width, 3840);
  EXPECT_EQ(height, 2160);
  ASSERT_TRUE(read_print_size("7016X4961", width, height, error)) << error;
  EXPECT_EQ(height, 4961);
  // The widest side allowed, at the greatest height that the limit on the whole still leaves it:
  // 32767 * 8192 = 268427264, and one more row would exceed 268435456.
  EXPECT_TRUE(read_print_size("32767x8192", width, height, error)) << error;
  const struct {
    const char* size;
    const char* error;
  } refused[] = {
      {"640", "'640' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"x480", "'x480' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"640x", "'640x' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"640x480x2", "'640x480x2' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"-640x480", "'-640x480' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"640.5x480", "'640.5x480' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {" 640x480", "' 640x480' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"0x480", "each side must be from 1 to 32767 pixels, not 0x480"},
      {"640x0", "each side must be from 1 to 32767 pixels, not 640x0"},
      {"32768x100", "each side must be from 1 to 32767 pixels, not 32768x100"},
      {"99999999999999999999x1", "'99999999999999999999x1' is not a size WIDTHxHEIGHT in pixels, such as 3840x2160"},
      {"20000x20000", "20000x20000 is more than 268435456 pixels in all"},
  };
  for (const auto& c : refused) {
    EXPECT_FALSE(read_print_size(c.size, width, height, error)) << c.size;
    EXPECT_EQ(error, c.error);
  }
}

TEST(PrintGeometry, TheScreenAtItsOwnSizeAndTheFigureSquareScaledToFit) {
  const PrintGeometry screen = print_geometry(640, 480, 0, true);
  EXPECT_EQ(screen.scale, 1);
  EXPECT_EQ(screen.x(0), 0.5) << "pixel 0's centre";
  EXPECT_EQ(screen.y(479), 479.5);

  const PrintGeometry wide = print_geometry(3840, 2160, 0, true);
  // The smaller of 3840 / 640 = 6 and 2160 / 480 = 4.5. At 6 the figure's lower end would come to
  // about 2472, below the print's edge.
  EXPECT_EQ(wide.scale, 4.5);
  // x() gives a pixel's centre, so half a scaled pixel is taken off to reach its left edge:
  // 1922.25 - 2.25 = 1920.
  EXPECT_EQ(wide.x(320) - 0.5 * wide.scale, 1920) << "the star in the middle";
  EXPECT_EQ(wide.y(240) - 0.5 * wide.scale, 1080);
  // The figure's reach, 231.46 pixels, keeps a margin on the shorter side.
  EXPECT_GT(wide.y(240 - 231.46), 0);
  EXPECT_LT(wide.y(240 + 231.46), 2160);

  // Here the width is the shorter side, so the horizontal reach is the one to check.
  const PrintGeometry tall = print_geometry(1000, 2000, 0, true);
  EXPECT_GT(tall.x(320 - 231.46), 0);
  EXPECT_LT(tall.x(320 + 231.46), 1000);

  EXPECT_GT(wide.dot_radius, screen.dot_radius) << "dots grow with the print";
  // A radius of 0, as in the calls above, lets the geometry choose one from the print's size; any
  // other value here, 3, is used unscaled.
  EXPECT_EQ(print_geometry(3840, 2160, 3, false).dot_radius, 3);
}

}  // namespace
}  // namespace orbitweave
