// orbitweave-render's command line: the options it gives, --help and
// --version, and a one-line complaint for each bad command line.
#include "tools/render_options.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "command_line_checks.h"

namespace orbitweave {
namespace {

// Gathers what one call of read_render_options hands back: whether to go on, the options if so,
// and otherwise the exit status and texts to end with.
struct Reading {
  bool run = false;
  RenderOptions options;
  CommandLineEnd end;
};

// Puts the program name in front, as main would receive it, and leaves the standard output
// argument at its default; with that default "--output -" is accepted, as the second good case
// shows.
Reading read(std::vector<const char*> arguments) {
  arguments.insert(arguments.begin(), "orbitweave-render");
  Reading reading;
  reading.run = read_render_options(static_cast<int>(arguments.size()), arguments.data(), reading.options, reading.end);
  return reading;
}

std::string shown(const std::vector<const char*>& arguments) {
  std::string text;
  for (const char* a : arguments) text += std::string("[") + a + "] ";
  return text;
}

// The expected values spell out the defaults too: 100000 points, 100 frames, English, no link, and
// an empty name for a picture not asked for. --frames may come before --animation, so whether it
// is allowed can be decided only once the whole line is known.
TEST(RenderOptions, GoodCommandLinesGiveTheirOptions) {
  struct Case {
    std::vector<const char*> arguments;
    double increment;
    bool link;
    std::uint64_t points;
    bool dutch;
    std::string output, animation;
    int frames;
  };
  const Case cases[] = {
      {{"--increment", "1", "--output", "a.png"}, 1, false, 100000, false, "a.png", "", 100},
      {{"--increment=-12.5", "--link", "--points=2000", "--language", "nl", "--output", "-"},
       -12.5, true, 2000, true, "-", "", 100},
      {{"--increment", "-1", "--language=en", "--output=a.png", "--"}, -1, false, 100000, false, "a.png", "", 100},
      {{"--increment", "+3e1", "--animation", "a.gif"}, 30, false, 100000, false, "", "a.gif", 100},
      {{"--frames", "2", "--increment", "0", "--animation", "a.gif"}, 0, false, 100000, false, "", "a.gif", 2},
      {{"--increment", "1", "--animation=a.gif", "--frames=1000", "--output", "a.png", "--points", "1"},
       1, false, 1, false, "a.png", "a.gif", 1000},
      // No picture extension: the name is the user's to choose.
      {{"--increment", "1", "--output", "orbit", "--animation", "v1.2/orbit.anim"},
       1, false, 100000, false, "orbit", "v1.2/orbit.anim", 100},
      {{"--increment", "1", "--output", "A.PNG", "--animation", ".gif"}, 1, false, 100000, false, "A.PNG", ".gif", 100},
  };
  for (const Case& c : cases) {
    const Reading reading = read(c.arguments);
    // A refused line leaves no options worth comparing, so the test stops here and shows the
    // complaint.
    ASSERT_TRUE(reading.run) << shown(c.arguments) << reading.end.err;
    const RenderOptions& o = reading.options;
    // Exact comparison works because the increments used, such as -12.5 and 30, are exactly
    // representable as doubles.
    EXPECT_EQ(o.increment, c.increment) << shown(c.arguments);
    EXPECT_EQ(o.link, c.link) << shown(c.arguments);
    EXPECT_EQ(o.points, c.points) << shown(c.arguments);
    EXPECT_EQ(o.dutch, c.dutch) << shown(c.arguments);
    EXPECT_EQ(o.output, c.output) << shown(c.arguments);
    EXPECT_EQ(o.animation, c.animation) << shown(c.arguments);
    EXPECT_EQ(o.frames, c.frames) << shown(c.arguments);
  }
}

// The default depends on the machine, so it is checked against default_render_jobs() and the
// limits, not a fixed number. The explicit values include both ends of the accepted range, 1 and
// 1024; their neighbours 0 and 1025 are in the table of bad lines.
TEST(RenderOptions, JobsDefaultToTheOnlineProcessors) {
  const Reading plain = read({"--increment", "1", "--output", "a.png"});
  ASSERT_TRUE(plain.run);
  EXPECT_EQ(plain.options.jobs, default_render_jobs());
  EXPECT_GE(default_render_jobs(), 1u);
  EXPECT_LE(default_render_jobs(), max_render_jobs);
  for (const auto& [text, jobs] : {std::pair{"1", 1u}, std::pair{"4", 4u}, std::pair{"1024", 1024u}}) {
    const Reading reading = read({"--increment", "1", "--jobs", text, "--output", "a.png"});
    ASSERT_TRUE(reading.run) << text << reading.end.err;
    EXPECT_EQ(reading.options.jobs, jobs);
  }
}

TEST(RenderOptions, HelpAndVersionAnswerOnStandardOutput) {
  // Help ends the reading where it stands: in "--link --help --foo" the unknown option after it
  // draws no complaint, and the missing --increment does not matter either.
  for (const auto& arguments : std::vector<std::vector<const char*>>{{"--help"}, {"-h"}, {"--link", "--help", "--foo"}}) {
    const Reading reading = read(arguments);
    expect_answer(reading.end.exit_status, reading.end.out, reading.end.err, shown(arguments));
    // rfind with position 0 can match only at the start, so this asks for a prefix and leaves the
    // rest of the help text free.
    EXPECT_EQ(reading.end.out.rfind("usage: orbitweave-render --increment DEGREES", 0), 0u) << shown(arguments);
  }
  // Not before the bad value: the line is answered from the left.
  EXPECT_EQ(read({"--increment", "x", "--help"}).end.exit_status, 2);
  const Reading version = read({"--version"});
  expect_answer(version.end.exit_status, version.end.out, version.end.err, "--version");
  EXPECT_EQ(version.end.out, std::string("orbitweave-render ") + ORBITWEAVE_VERSION + "\n");
}

// Each culprit is a fragment that the complaint must contain; those ending in "(" stop where a
// further remark begins, so its wording is not fixed here. Points of 0 and -5 fail differently: 0
// is a number below the minimum, while -5 does not count as a whole number because of its sign.
// The empty command line lacks both an increment and a picture name, and is answered with the
// increment.
TEST(RenderOptions, BadCommandLinesGetOneLineNamingWhatIsWrong) {
  struct Case {
    std::vector<const char*> arguments;
    const char* culprit;
  };
  // File names are judged by their ending without regard to case: dir/X.GIF is refused for
  // --output like x.gif. A JPEG name gets no advice to switch, since neither option writes that
  // format.
  const Case cases[] = {
      {{}, "--increment is missing"},
      {{"--output", "a.png"}, "--increment is missing"},
      {{"--increment", "1"}, "--output or --animation is missing"},
      {{"--frobnicate", "--increment", "1", "--output", "a.png"}, "unknown option '--frobnicate'"},
      {{"--output", "a.png", "--increment"}, "'--increment' needs a value"},
      {{"--increment", "abc", "--output", "a.png"}, "--increment: 'abc' is not a decimal number"},
      {{"--increment", "inf", "--output", "a.png"}, "--increment: 'inf' is not a decimal number"},
      {{"--increment", "1e400", "--output", "a.png"}, "--increment: '1e400' is out of range"},
      {{"--increment=-1e400", "--output", "a.png"}, "--increment: '-1e400' is out of range"},
      {{"--increment", "1", "--points", "0", "--output", "a.png"}, "--points must be at least 1 ("},
      {{"--increment", "1", "--points", "-5", "--output", "a.png"}, "--points: '-5' is not a whole number ("},
      {{"--increment", "1", "--points", "99999999999999999999", "--output", "a.png"},
       "--points: '99999999999999999999' is too large"},
      {{"--increment", "1", "--language", "fr", "--output", "a.png"}, "--language: 'fr' is not en or nl"},
      {{"--increment", "1", "--output", ""}, "--output: "},
      {{"--increment", "1", "--animation="}, "--animation: "},
      {{"--increment", "1", "--output", "a.png", "--frames", "5"}, "--frames: only with --animation"},
      {{"--increment", "1", "--animation", "a.gif", "--frames", "1"}, "--frames must be from 2 to 1000 ("},
      {{"--increment", "1", "--animation", "a.gif", "--frames", "1001"}, "--frames must be from 2 to 1000 ("},
      {{"--increment", "1", "--animation", "a.gif", "--frames", "x"}, "--frames: 'x' is not a whole number ("},
      // A name that promises another format than its option writes.
      {{"--increment", "1", "--output", "x.gif"}, "--output: 'x.gif' names a GIF picture, but --output writes a PNG; "
                                                   "use --animation ("},
      {{"--increment", "1", "--output", "dir/X.GIF"}, "use --animation"},
      {{"--increment", "1", "--animation", "y.png"}, "--animation: 'y.png' names a PNG picture, but --animation "
                                                      "writes a GIF; use --output ("},
      {{"--increment", "1", "--output", "y.jpg"}, "--output: 'y.jpg' names a JPEG picture, but --output writes a PNG ("},
      {{"--increment", "1", "--link=yes", "--output", "a.png"}, "'--link' takes no value"},
      {{"--increment", "1", "--jobs", "0", "--output", "a.png"}, "--jobs must be from 1 to 1024 ("},
      {{"--increment", "1", "--jobs=1025", "--output", "a.png"}, "--jobs must be from 1 to 1024 ("},
      {{"--increment", "1", "--jobs", "all", "--output", "a.png"}, "--jobs: 'all' is not a whole number ("},
      {{"--increment", "1", "a.png"}, "unexpected argument 'a.png'"},
      {{"--increment", "1", "--output", "a.png", "--", "b.png"}, "unexpected argument 'b.png'"},
  };
  for (const Case& c : cases) {
    const Reading reading = read(c.arguments);
    // Checked without stopping, so one wrongly accepted line does not hide the results of the
    // cases after it.
    EXPECT_FALSE(reading.run) << shown(c.arguments);
    const CommandLineEnd& end = reading.end;
    // The ASSERT inside expect_complaint leaves only that helper when err is empty; the prefix
    // check below still runs, and fails too.
    expect_complaint(end.exit_status, end.out, end.err, c.culprit, shown(c.arguments));
    EXPECT_EQ(end.err.rfind("orbitweave-render: ", 0), 0u) << end.err;
  }
}

// Calls the reader directly because read() has no way to say that standard output is a terminal.
// The name "-" stands for standard output, and the refusal must come for --output and --animation
// alike, in the spaced and the "=" form.
TEST(RenderOptions, APictureOntoATerminalIsRefused) {
  std::vector<const char*> arguments = {"orbitweave-render", "--increment", "1", "--output", "-"};
  RenderOptions options;
  CommandLineEnd end;
  EXPECT_FALSE(read_render_options(static_cast<int>(arguments.size()), arguments.data(), options, end,
                                   StandardOutput::terminal));
  // The calls in this test share one end, so each complaint is checked before the next call.
  expect_complaint(end.exit_status, end.out, end.err,
                   "--output: will not write a picture to a terminal; redirect it or name a file", "onto a terminal");
  arguments = {"orbitweave-render", "--increment", "1", "--animation=-"};
  EXPECT_FALSE(read_render_options(static_cast<int>(arguments.size()), arguments.data(), options, end,
                                   StandardOutput::terminal));
  expect_complaint(end.exit_status, end.out, end.err, "--animation: will not write a picture to a terminal",
                   "a GIF onto a terminal");
  // A file named on the command line is not standard output.
  arguments = {"orbitweave-render", "--increment", "1", "--output", "a.png"};
  EXPECT_TRUE(read_render_options(static_cast<int>(arguments.size()), arguments.data(), options, end,
                                  StandardOutput::terminal));
}

}  // namespace
}  // namespace orbitweave
