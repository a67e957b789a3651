// The built-in parameter texts of both builds and the reader's item rules.
#include "figure/figure_parameters.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "base/program_stop.h"
#include "tests/support/fatal_error_check.h"

namespace orbitweave {
namespace {

using namespace std::string_view_literals;

TEST(ParameterText, BothBuildsByteForByte) {
  const ParameterText& english = english_parameter_text();
  const ParameterText& dutch = dutch_parameter_text();
  EXPECT_EQ(english.bytes, "60,45.5 ,10.23   \r.5, 3.123, 10.23   \r1.0,0.0,2.0,0.   \r\x1a"sv);
  EXPECT_EQ(dutch.bytes, "60,45.5 ,10.23   \r.5 ,3.123 ,10.23 \r1.0,0.0,2.0,0.   \r\x1a"sv);
  // The English lines take 18, 20 and 19 bytes, counting each carriage return and the end mark.
  // The Dutch second line is two bytes shorter, which moves the total to 55 and the phases' line
  // from 38 to 36.
  EXPECT_EQ(english.bytes.size(), 57u);
  EXPECT_EQ(dutch.bytes.size(), 55u);
  EXPECT_EQ(english.phase_line_offset, 38u);
  EXPECT_EQ(dutch.phase_line_offset, 36u);
}

TEST(FigureParameters, LoadGivesTheSameArraysInBothBuilds) {
  for (const ParameterText* text : {&english_parameter_text(), &dutch_parameter_text()}) {
    ParameterReader reader(*text);
    FigureParameters figure;
    load_figure_parameters(reader, figure);
    // Items fill elements 1 to 3 in reading order, and element 0 stays zero in all three arrays.
    EXPECT_EQ(figure.radius, (std::array<double, 4>{0.0, 60, 45.5, 10.23}));
    EXPECT_EQ(figure.rate, (std::array<double, 4>{0.0, 0.5, 3.123, 10.23}));
    EXPECT_EQ(figure.phase, (std::array<double, 4>{0.0, 1.0, 0.0, 2.0}));
    // Nine reads end on the never-read fourth item of the phases' line.
    EXPECT_EQ(reader.read_position(), text->phase_line_offset + 12);
  }
}

TEST(FigureParameters, ResetPhasesRestoresTheBuiltInPhasesOnly) {
  for (const ParameterText* text : {&english_parameter_text(), &dutch_parameter_text()}) {
    ParameterReader reader(*text);
    FigureParameters figure;
    load_figure_parameters(reader, figure);
    // Values unlike the built-in ones, so that a reset that did nothing would show. The reader
    // already stands past the phases here, so the reset has to take it back to their line.
    figure.phase = {0.0, 1e6, -3.5, 123.25};
    reset_phases(reader, figure);
    EXPECT_EQ(figure.phase, (std::array<double, 4>{0.0, 1.0, 0.0, 2.0}));
    EXPECT_EQ(figure.radius, (std::array<double, 4>{0.0, 60, 45.5, 10.23}));
    EXPECT_EQ(figure.rate, (std::array<double, 4>{0.0, 0.5, 3.123, 10.23}));
  }
}

TEST(ParameterReader, ALineEndIsConsumedWithTheLastItemOfItsLine) {
  ParameterReader reader(english_parameter_text());
  EXPECT_EQ(reader.read_parameter(), 60);
  EXPECT_EQ(reader.read_parameter(), 45.5);
  EXPECT_EQ(reader.read_parameter(), 10.23);
  // The blanks after 10.23 and the carriage return went with that item: the first line is 18 bytes
  // long, and the next read starts right at ".5".
  EXPECT_EQ(reader.read_position(), 18u);
  EXPECT_EQ(reader.read_parameter(), 0.5);
}

// Items read one after the other from a small text; 0 in `error` means the
// text's values were all read and nothing failed.
struct ReaderCase {
  const char* name;
  std::string_view bytes;
  std::vector<double> values;
  int error;                   // code of the read after the values, 0 for none
  std::size_t position_after;  // read position after the last read
};

class ParameterReaderItems : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ParameterReaderItems, ReadInOrder) {
  const ReaderCase& c = GetParam();
  // The phases' offset is 0 because plain reads go from the start of the text and no phases are
  // reset here.
  const ParameterText text{c.bytes, 0};
  ParameterReader reader(text);
  for (std::size_t i = 0; i < c.values.size(); ++i) {
    EXPECT_EQ(reader.read_parameter(), c.values[i]) << "item " << i + 1;
  }
  // The failing read is one more after the listed values, so the position checked below also shows
  // how much a failed read consumes.
  if (c.error != 0) {
    EXPECT_TRUE(stops_with(c.error, [&] { reader.read_parameter(); }));
  }
  EXPECT_EQ(reader.read_position(), c.position_after);
}

// Positions count delimiters: in "1,,2,\r" the four items end at 2, 3, 5 and 6, the last one empty
// and closed by the carriage return. A line feed is only a blank, and d serves as an exponent
// letter, so 5d1 is 50. A bad item is consumed with its delimiter, as "abc," leaves 4. A comma
// inside quotes ends nothing, but a carriage return ends even an unclosed quote. The end mark is
// never consumed, and running out of bytes without one counts as exhausted too.
INSTANTIATE_TEST_SUITE_P(
    Texts, ParameterReaderItems,
    ::testing::Values(
        ReaderCase{"EmptyItemsAreZero", "1,,2,\r\x1a"sv, {1, 0, 2, 0}, error_parameters_exhausted, 6},
        ReaderCase{"LeadingAndTrailingBlanks", "  3.5  ,\t-7\t,+2e2 \r\x1a"sv, {3.5, -7, 200}, 0, 19},
        ReaderCase{"OnlyBlanksAndLineFeeds", " \t\n ,\n\n\r\x1a"sv, {0, 0}, error_parameters_exhausted, 8},
        ReaderCase{"RestOfItemIgnored", "12x,1.2.3,5d1\r\x1a"sv, {12, 1.2, 50}, 0, 14},
        ReaderCase{"EndMarkEndsAnItemAndStays", "1,4\x1a"sv, {1, 4}, error_parameters_exhausted, 3},
        ReaderCase{"QuotedItem", "\"1,2\" ,5\r\x1a"sv, {}, error_bad_parameter, 7},
        ReaderCase{"QuotedItemToTheLineEnd", "\"12\r7\r\x1a"sv, {}, error_bad_parameter, 4},
        ReaderCase{"QuotedItemAtTheEndMark", "\"12\x1a"sv, {}, error_bad_parameter, 3},
        ReaderCase{"Word", "abc,1\r\x1a"sv, {}, error_bad_parameter, 4},
        ReaderCase{"LoneSign", "2,-\r\x1a"sv, {2}, error_bad_parameter, 4},
        ReaderCase{"LonePoint", ".\r\x1a"sv, {}, error_bad_parameter, 2},
        ReaderCase{"AtTheEndMark", "\x1a"sv, {}, error_parameters_exhausted, 0},
        ReaderCase{"NoEndMark", "5"sv, {5}, error_parameters_exhausted, 1}),
    [](const ::testing::TestParamInfo<ReaderCase>& info) { return std::string(info.param.name); });

TEST(ParameterReader, AQuotedItemFailsButReadingCouldGoOnAfterIt) {
  const ParameterText text{"\"1,2\" x,5\r\x1a"sv, 0};
  ParameterReader reader(text);
  // The failed read still passes over the whole item, the comma inside the quotes and the stray x
  // included, up to the comma before 5.
  EXPECT_TRUE(stops_with(error_bad_parameter, [&] { reader.read_parameter(); }));
  EXPECT_EQ(reader.read_parameter(), 5);
}

}  // namespace
}  // namespace orbitweave
