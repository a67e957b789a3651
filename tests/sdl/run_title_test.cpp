// The title that tells a drawing run, in both languages: the increment as
// the render tool's --increment takes it, the count grouped while the run
// goes and exact once it stopped, the pace.
#include <gtest/gtest.h>

#include "platform/sdl/window/window_messages.h"

namespace orbitweave {
namespace {

TEST(RunTitle, TellsTheIncrementTheLinkTheCountAndThePaceInEitherLanguage) {
  struct Case {
    bool dutch;
    RunTitle run;
    const char* expected;
  };
  const Case cases[] = {
      {false, {137.5, false, 1234567, false, 0}, "orbitweave - 137.5 degrees, dots - 1 234 567 points - full speed"},
      {false, {1, true, 999, false, 3000}, "orbitweave - 1 degrees, linked - 999 points - 3 000 points a second"},
      {false, {0.1, false, 1234567, true, 0}, "orbitweave - 0.1 degrees, dots - stopped after 1234567 points"},
      {false, {-720.25, true, 1000, false, 1000000},
       "orbitweave - -720.25 degrees, linked - 1 000 points - 1 000 000 points a second"},
      {true, {137.5, false, 12345, false, 0}, "baanweving - 137.5 graden, stippen - 12 345 punten - volle snelheid"},
      {true, {3600.1, true, 100, false, 100}, "baanweving - 3600.1 graden, verbonden - 100 punten - 100 punten per seconde"},
      {true, {1e20, false, 18446744073709551615u, true, 0},
       "baanweving - 1e+20 graden, stippen - gestopt na 18446744073709551615 punten"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(WindowMessages{c.dutch}.run_title(c.dutch ? "baanweving" : "orbitweave", c.run), c.expected);
  }
}

}  // namespace
}  // namespace orbitweave
