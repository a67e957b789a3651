// The window programs' command line in both builds: the settings it gives,
// --help and --version, and a one-line complaint for each bad command line.
#include "app/window_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_option_texts.h"
#include "command_line_checks.h"
#include "flow/message_set.h"

namespace orbitweave {
namespace {

// Puts the same argument lists through read_window_command_line twice, once with the English texts
// and once with the Dutch ones, and checks what comes back. A test table row goes to read(), which
// adds the program name in front and returns the run flag, the settings and the end result
// together. The tests then compare either the settings, for a good line, or the end result, for an
// answer or a complaint. shown() labels a failed check with the build and the arguments that
// caused it.
struct Build {
  const WindowOptionTexts& texts;
  const MessageSet& messages;
  const char* see_help;  // the end of each complaint
};

// The order matters: the tests below take builds[0] as English and builds[1] as Dutch, and the
// last test keeps its own array in the same order.
const Build builds[] = {
    {english_window_option_texts(), english_messages(), " (see orbitweave --help)\n"},
    {dutch_window_option_texts(), dutch_messages(), " (zie baanweving --help)\n"},
};

// run is the parser's return value; it starts false, and the other two members are filled in by
// the same call.
struct Reading {
  bool run = false;
  WindowCommandLine command_line;
  CommandLineEnd end;
};

// The list is taken by value so that the program name can go in front without changing the
// caller's table. {"--scale", "2"} reaches the parser as three entries with a count of 3.
Reading read(const Build& build, std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), build.texts.program_name.data());
  Reading reading;
  reading.run = read_window_command_line(build.texts, static_cast<int>(arguments.size()), arguments.data(),
                                         reading.command_line, reading.end);
  return reading;
}

// Brackets keep the argument boundaries visible: the single argument "--scale 2" shows as [--scale
// 2], the pair as [--scale] [2].
std::string shown(const Build& build, const std::vector<const char*>& arguments) {
  std::string text(build.texts.program_name);
  for (const char* a : arguments) text += std::string(" [") + a + "]";
  return text + ": ";
}

TEST(WindowOptions, GoodCommandLinesGiveTheirSettings) {
  // Each row states all four settings, so an option that disturbs another one fails too. A 0 means
  // that the number was not given, which works because 0 is refused as a value for both numeric
  // options. When an option is repeated the last value wins, as in the row that ends with scale 3.
  struct Case {
    std::vector<const char*> arguments;
    bool fullscreen;
    int scale;
    std::string screenshot_dir;
    std::uint32_t points_per_second;
  };
  // No arguments: the program as it always ran.
  const Case cases[] = {
      {{}, false, 0, "", 0},
      {{"--"}, false, 0, "", 0},
      {{"--fullscreen"}, true, 0, "", 0},
      {{"--scale", "1"}, false, 1, "", 0},
      {{"--scale=16"}, false, 16, "", 0},
      {{"--scale", "2", "--scale", "3"}, false, 3, "", 0},
      {{"--screenshot-dir", "/tmp/shots"}, false, 0, "/tmp/shots", 0},
      {{"--screenshot-dir=my pictures"}, false, 0, "my pictures", 0},
      {{"--screenshot-dir", "-"}, false, 0, "-", 0},
      {{"--points-per-second", "1"}, false, 0, "", 1},
      {{"--points-per-second=100000000"}, false, 0, "", 100000000},
      {{"--points-per-second", "3000", "--fullscreen", "--scale", "4", "--screenshot-dir", "s", "--"},
       true, 4, "s", 3000},
  };
  for (const Build& build : builds) {
    for (const Case& c : cases) {
      const Reading reading = read(build, c.arguments);
      // The settings mean nothing after a refused line, so this leaves the whole test at once and
      // prints the complaint.
      ASSERT_TRUE(reading.run) << shown(build, c.arguments) << reading.end.err;
      EXPECT_EQ(reading.command_line.fullscreen, c.fullscreen) << shown(build, c.arguments);
      EXPECT_EQ(reading.command_line.scale, c.scale) << shown(build, c.arguments);
      EXPECT_EQ(reading.command_line.screenshot_dir, c.screenshot_dir) << shown(build, c.arguments);
      EXPECT_EQ(reading.command_line.points_per_second, c.points_per_second) << shown(build, c.arguments);
    }
  }
}

// The first of --help and --version decides, and nothing after it is looked at: the unknown --foo
// behind --help brings no complaint.
TEST(WindowOptions, HelpAndVersionAnswerOnStandardOutput) {
  for (const Build& build : builds) {
    const std::string version = std::string(build.texts.program_name) + " " + ORBITWEAVE_VERSION + "\n";
    const std::vector<std::vector<const char*>> cases = {
        {"--help"}, {"-h"}, {"--fullscreen", "--help", "--foo"}, {"--version"}, {"--version", "--help"}};
    for (const auto& arguments : cases) {
      const Reading reading = read(build, arguments);
      // run is false here just as it is for a complaint; what tells the two apart is in end.
      EXPECT_FALSE(reading.run) << shown(build, arguments);
      expect_answer(reading.end.exit_status, reading.end.out, reading.end.err, shown(build, arguments));
      // Looking at the first argument alone is enough because --version is either first or absent
      // in these rows. A row such as --fullscreen --version would need a different test.
      const bool version_first = std::string(arguments[0]) == "--version";
      EXPECT_EQ(reading.end.out, version_first ? version : std::string(build.texts.usage)) << shown(build, arguments);
    }
  }
}

TEST(WindowOptions, BadCommandLinesGetOneLineNamingWhatIsWrong) {
  struct Case {
    std::vector<const char*> arguments;
    // An unknown or misused option is quoted by itself, without any =value; a bad value is quoted
    // after its option's name. Neither form depends on the language, so one table serves both
    // builds.
    const char* culprit;
  };
  // The numbers sit just outside the accepted ranges: 0 and 17 for the scale, 0 and 100000001 for
  // the points. 4294967297 is 2^32 + 1, which would turn into an acceptable 1 if it were cut to 32
  // bits before the range check.
  const Case cases[] = {
      {{"--foo"}, "'--foo'"},
      {{"--foo=1"}, "'--foo'"},
      {{"-x"}, "'-x'"},
      {{"--scale 2"}, "'--scale 2'"},
      {{"--scale"}, "'--scale'"},
      {{"--fullscreen", "--points-per-second"}, "'--points-per-second'"},
      {{"--fullscreen=yes"}, "'--fullscreen'"},
      {{"--version=2"}, "'--version'"},
      {{"picture"}, "'picture'"},
      {{"--", "--fullscreen"}, "'--fullscreen'"},
      {{"--scale", "0"}, "--scale: '0'"},
      {{"--scale", "17"}, "--scale: '17'"},
      {{"--scale=1.5"}, "--scale: '1.5'"},
      {{"--scale", "x"}, "--scale: 'x'"},
      {{"--scale="}, "--scale: ''"},
      {{"--screenshot-dir", ""}, "--screenshot-dir: "},
      {{"--screenshot-dir="}, "--screenshot-dir: "},
      {{"--points-per-second", "0"}, "--points-per-second: '0'"},
      {{"--points-per-second", "100000001"}, "--points-per-second: '100000001'"},
      {{"--points-per-second", "4294967297"}, "--points-per-second: '4294967297'"},
      {{"--points-per-second", "-5"}, "--points-per-second: '-5'"},
      // The first thing wrong is the one named.
      {{"--scale", "0", "--foo"}, "--scale: '0'"},
      {{"--foo", "--scale", "0"}, "'--foo'"},
      {{"--scale", "0", "--help"}, "--scale: '0'"},
  };
  for (const Build& build : builds) {
    for (const Case& c : cases) {
      const Reading reading = read(build, c.arguments);
      EXPECT_FALSE(reading.run) << shown(build, c.arguments);
      const CommandLineEnd& end = reading.end;
      expect_complaint(end.exit_status, end.out, end.err, c.culprit, shown(build, c.arguments));
      // rfind from position 0 can match only at the very start, so this is a prefix test.
      EXPECT_EQ(end.err.rfind(std::string(build.texts.program_name) + ": ", 0), 0u) << end.err;
      // see_help includes the newline, so this also checks that the complaint ends its line.
      EXPECT_TRUE(end.err.ends_with(build.see_help)) << end.err;
    }
  }
  // The loop leaves the wording between the culprit and the help hint unchecked, so one complaint
  // per build is compared in full.
  EXPECT_EQ(read(builds[0], {"--scale", "0"}).end.err,
            "orbitweave: --scale: '0' is not a whole number from 1 to 16 (see orbitweave --help)\n");
  EXPECT_EQ(read(builds[1], {"--scale", "0"}).end.err,
            "baanweving: --scale: '0' is geen geheel getal van 1 tot en met 16 (zie baanweving --help)\n");
}

TEST(WindowOptions, EachBuildsUsageTellsEveryOptionInItsLanguage) {
  const char* starts[] = {"usage: orbitweave ", "gebruik: baanweving "};
  for (int i = 0; i < 2; ++i) {
    const WindowOptionTexts& texts = builds[i].texts;
    const std::string usage(texts.usage);
    // The name is held in both the option texts and the message set, and the two must stay equal.
    EXPECT_EQ(texts.program_name, builds[i].messages.program_name);
    EXPECT_EQ(usage.rfind(starts[i], 0), 0u) << usage;
    EXPECT_NE(usage.find(std::string(texts.program_name) + " --points-per-second 3000\n"), std::string::npos);
    // "--screenshot-dir " stops at the space, which leaves the word for its value free to differ
    // between the languages.
    for (const char* option : {"--fullscreen", "--scale N", "--screenshot-dir ", "--points-per-second N", "--help",
                               "--version"}) {
      EXPECT_NE(usage.find(option), std::string::npos) << texts.program_name << " lacks " << option;
    }
    // --help gives the usage text with nothing added, so the final newline has to be part of the
    // text itself.
    EXPECT_EQ(usage.back(), '\n');
  }
}

}  // namespace
}  // namespace orbitweave
