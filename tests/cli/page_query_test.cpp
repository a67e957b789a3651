// The web page's address query, read by the window programs' reader: its
// settings, and a note in the desktop's words for each bad value.
#include "app/page_query.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/window_option_texts.h"
#include "app/window_options.h"

namespace orbitweave {
namespace {

// Takes settings in the form --name=value and reads them with the English texts unless told
// otherwise.
PageQuery read(const std::vector<const char*>& arguments, const WindowOptionTexts& texts = english_window_option_texts()) {
  return read_page_query(texts, arguments);
}

TEST(PageQuery, APictureAndAPace) {
  const PageQuery query = read({"--increment=721", "--link=1", "--points=3000", "--points-per-second=5000"});
  EXPECT_TRUE(query.picture);
  EXPECT_EQ(query.increment_text, "721");
  EXPECT_TRUE(query.link);
  EXPECT_EQ(query.points, 3000u);
  EXPECT_EQ(query.points_per_second, 5000u);
  EXPECT_TRUE(query.notes.empty());

  // Two foreign names, one of them without a value, stand around a valid picture: neither may add
  // a note or spoil the settings beside it.
  const PageQuery plain = read({"--utm_source=mail", "--increment=-12.5", "--link=0", "--fbclid"});
  EXPECT_TRUE(plain.picture);
  EXPECT_FALSE(plain.link);
  EXPECT_EQ(plain.points, 0u);  // until a key
  EXPECT_TRUE(plain.notes.empty()) << "names the page does not know are left alone";
}

// The bound and the reason are the command line's own.
TEST(PageQuery, APaceOutOfBoundsSaysWhatTheDesktopSays) {
  for (const WindowOptionTexts* texts : {&english_window_option_texts(), &dutch_window_option_texts()}) {
    // Both sides of the range, 0 and one above the maximum, then a word, nothing at all, a
    // negative number and a leading blank.
    for (const std::string value : {"0", "100000001", "fast", "", "-1", " 5"}) {
      // The string needs a name of its own because both readers below get a pointer into it.
      const std::string argument = "--points-per-second=" + value;
      const PageQuery query = read({argument.c_str()}, *texts);
      ASSERT_EQ(query.notes.size(), 1u) << value;
      EXPECT_EQ(query.points_per_second, 0u);
      WindowCommandLine command_line;
      CommandLineEnd end;
      const char* argv[] = {"orbitweave", argument.c_str()};
      // The same argument goes to the desktop's reader, which refuses to start. The page only
      // leaves the pace at 0 and adds a note.
      ASSERT_FALSE(read_window_command_line(*texts, 2, argv, command_line, end));
      std::string reason;
      std::uint32_t unused = 0;
      // Gives the bare reason, without an option name around it. Both messages must contain it
      // word for word: the desktop's after "--points-per-second: ", the page's right at the start
      // and without the hyphens.
      ASSERT_FALSE(read_points_per_second(*texts, value, unused, reason));
      EXPECT_NE(end.err.find("--points-per-second: " + reason), std::string::npos) << end.err;
      EXPECT_EQ(query.notes[0].rfind("points-per-second: " + reason + "; ", 0), 0u) << query.notes[0];
    }
  }
  // The maximum itself is still accepted, so 100000001 above is the first value too many.
  EXPECT_EQ(read({"--points-per-second=100000000"}).points_per_second, max_points_per_second);
}

// One bad part drops the whole picture. With --increment=abc and --points=10 the points are valid,
// yet they come back as 0 and only the increment gets a note.
TEST(PageQuery, HalfAPictureIsNone) {
  struct Case {
    std::vector<const char*> arguments;
    const char* note;
  };
  // The first five have a value that cannot be used; the last two have a good value but no
  // increment to go with it.
  const Case cases[] = {
      {{"--increment=abc", "--points=10"}, "increment: 'abc' is not a decimal number; the program starts as usual"},
      {{"--increment=1e999"}, "increment: '1e999' is out of range; the program starts as usual"},
      {{"--increment=0"}, "increment: an increment of 0 ends the program; the program starts as usual"},
      {{"--increment=1", "--link=yes"}, "link: 'yes' is not 0 or 1; the program starts as usual"},
      {{"--increment=1", "--points=1"}, "points: '1' is not a whole number from 2; the program starts as usual"},
      {{"--points=3000"}, "points: needs an increment; the program starts as usual"},
      {{"--link=1"}, "link: needs an increment; the program starts as usual"},
  };
  for (const Case& c : cases) {
    const PageQuery query = read(c.arguments);
    EXPECT_FALSE(query.picture) << c.note;
    EXPECT_EQ(query.points, 0u);
    ASSERT_EQ(query.notes.size(), 1u) << c.note;
    EXPECT_EQ(query.notes[0], c.note);
  }
  // The Dutch texts must reach both halves of the note, the reason and what happens next; the
  // setting's name stays as it is.
  const PageQuery dutch = read({"--increment=x"}, dutch_window_option_texts());
  ASSERT_EQ(dutch.notes.size(), 1u);
  EXPECT_EQ(dutch.notes[0], "increment: 'x' is geen decimaal getal; het programma begint zoals gewoonlijk");
}

}  // namespace
}  // namespace orbitweave
