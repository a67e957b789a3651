// The shared reader: which options it hands over, where it stops and why;
// and the readings of whole and decimal values.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "services/command_line/command_line.h"
#include "services/command_line/command_line_reply.h"
#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

// Plain int enumerators, so std::to_string in reading_of prints them: the readings below show flag
// as 0, valued as 1 and help as 2.
enum : int { flag, valued, help };
// The third member marks an option that takes a value; both spellings of help share one id, so -h
// reads as 2 like --help.
constexpr OptionRule table[] = {{"--flag", flag}, {"--value", valued, true}, {"--help", help}, {"-h", help}};

// "id=value" for each option handed over, then the problem.
std::string reading_of(std::vector<const char*> arguments) {
  // The reader skips the first entry as the program's name, so a placeholder goes in front;
  // without it the first real argument would be lost.
  arguments.insert(arguments.begin(), "program");
  const ParsedCommandLine parsed = parse_command_line(table, static_cast<int>(arguments.size()), arguments.data());
  std::string text;
  for (const GivenOption& given : parsed.options) {
    text += std::to_string(given.id) + "=" + std::string(given.value) + " ";
  }
  // Indexed by the numeric value of the problem, so this order must follow that enum, with no
  // problem at 0.
  const char* problems[] = {"", "unknown ", "missing ", "unwanted ", "stray "};
  text += problems[static_cast<int>(parsed.problem)] + std::string(parsed.culprit);
  return text;
}

// Each expected reading also lists the options accepted before the problem, so an error late in
// the line must not lose the earlier ones. An empty value shows as "1= ", and only the first '='
// splits: --value=a=b yields a=b.
TEST(CommandLine, HandsOverOptionsInOrderAndStopsAtTheFirstProblem) {
  struct Case {
    std::vector<const char*> arguments;
    std::string reading;
  };
  const Case cases[] = {
      {{}, ""},
      {{"--flag", "--value", "3", "-h"}, "0= 1=3 2= "},
      {{"--value=3", "--value=", "--value=a=b"}, "1=3 1= 1=a=b "},
      // The next argument is the value, whatever it looks like.
      {{"--value", "-1", "--value", "--flag", "--value", "-"}, "1=-1 1=--flag 1=- "},
      {{"--flag", "--"}, "0= "},
      {{"--flag", "--", "--flag"}, "0= stray --flag"},
      {{"--", "--"}, "stray --"},
      {{"--foo"}, "unknown --foo"},
      {{"--foo=1"}, "unknown --foo"},
      {{"--fl"}, "unknown --fl"},  // no abbreviations
      {{"-x"}, "unknown -x"},
      {{"-hh"}, "unknown -hh"},
      {{"-h=1"}, "unknown -h=1"},
      {{"--flag", "--value"}, "0= missing --value"},
      {{"--flag=yes"}, "unwanted --flag"},
      {{"file"}, "stray file"},
      {{"-"}, "stray -"},
      {{""}, "stray "},
      {{"--flag", "file", "--value", "2"}, "0= stray file"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const char* a : c.arguments) shown += std::string("[") + a + "] ";
    EXPECT_EQ(reading_of(c.arguments), c.reading) << shown;
  }
}

TEST(CommandLine, ComplaintIsOneLineNamingTheCulpritAndPointingToHelp) {
  std::vector<const char*> arguments = {"program", "--foo=1"};
  const ParsedCommandLine parsed = parse_command_line(table, 2, arguments.data());
  // The name passed in appears twice in the line, as the prefix and in the pointer to help, so
  // each language checks both places.
  const CommandLineEnd english = complaint("orbitweave", english_command_line_words(),
                                           problem_message(english_command_line_words(), parsed));
  EXPECT_EQ(english.exit_status, 2);
  EXPECT_EQ(english.out, "");
  EXPECT_EQ(english.err, "orbitweave: unknown option '--foo' (see orbitweave --help)\n");
  const CommandLineEnd dutch = complaint("baanweving", dutch_command_line_words(),
                                         problem_message(dutch_command_line_words(), parsed));
  EXPECT_EQ(dutch.err, "baanweving: onbekende optie '--foo' (zie baanweving --help)\n");

  // A line end inside an argument must not split the complaint.
  EXPECT_EQ(complaint("p", english_command_line_words(), "unknown option '--a\nb\r'").err,
            "p: unknown option '--a b ' (see p --help)\n");
}

// The refused cases expect value to be 0, as it was before the call, so a refusal must not leave a
// number behind: 17 with a limit of 16 gives false and 0. The largest 64-bit number is accepted
// when the bound is UINT64_MAX, and one more is refused.
TEST(OptionValues, WholeNumbersTakeDigitsOnlyWithinBounds) {
  struct Case {
    const char* text;
    std::uint64_t lowest, highest;
    bool read;
    std::uint64_t value;
  };
  const Case cases[] = {
      {"1", 1, 16, true, 1},
      {"16", 1, 16, true, 16},
      {"007", 1, 16, true, 7},
      {"18446744073709551615", 1, UINT64_MAX, true, UINT64_MAX},
      {"0", 1, 16, false, 0},
      {"17", 1, 16, false, 0},
      {"18446744073709551616", 1, UINT64_MAX, false, 0},
      {"", 1, 16, false, 0},
      {"+3", 1, 16, false, 0},
      {"-3", 1, 16, false, 0},
      {" 3", 1, 16, false, 0},
      {"3 ", 1, 16, false, 0},
      {"3.0", 1, 16, false, 0},
      {"1e1", 1, 16, false, 0},
      {"x", 1, 16, false, 0},
  };
  for (const Case& c : cases) {
    std::uint64_t value = 0;
    EXPECT_EQ(read_whole_number(c.text, c.lowest, c.highest, value), c.read) << "'" << c.text << "'";
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

// Bad form takes precedence over size: 1e400 is out of range, but 1e400x is malformed. Small
// numbers have a limit too: 1e-310 still fits a double as a subnormal, while 1e-400 lies below the
// smallest one and is reported instead of being rounded to 0. Forms that strtod would take, 0x10,
// inf and nan, are refused.
TEST(OptionValues, DecimalsTellMalformedFromOutOfRange) {
  struct Case {
    const char* text;
    ValueReading reading;
    double value;
  };
  const Case cases[] = {
      {"1", ValueReading::ok, 1},
      {"-0.25", ValueReading::ok, -0.25},
      {"+3e1", ValueReading::ok, 30},
      {"1.", ValueReading::ok, 1},
      {".5", ValueReading::ok, 0.5},
      {"1e-310", ValueReading::ok, 1e-310},
      {"1e400", ValueReading::out_of_range, 0},
      {"-1e400", ValueReading::out_of_range, 0},
      {"1e-400", ValueReading::out_of_range, 0},
      {"", ValueReading::malformed, 0},
      {"+", ValueReading::malformed, 0},
      {"+-1", ValueReading::malformed, 0},
      {".", ValueReading::malformed, 0},
      {"1x", ValueReading::malformed, 0},
      {"1e400x", ValueReading::malformed, 0},
      {" 1", ValueReading::malformed, 0},
      {"1 ", ValueReading::malformed, 0},
      {"0x10", ValueReading::malformed, 0},
      {"inf", ValueReading::malformed, 0},
      {"nan", ValueReading::malformed, 0},
  };
  for (const Case& c : cases) {
    double value = 0;
    EXPECT_EQ(read_decimal(c.text, value), c.reading) << "'" << c.text << "'";
    // Compared without a tolerance: the text and the literal must give the same double.
    EXPECT_EQ(value, c.value) << "'" << c.text << "'";
  }
}

}  // namespace
}  // namespace orbitweave
