/*
 * Runs opengl_runs_on_processor over a table of driver names, device paths and
 * LIBGL_ALWAYS_SOFTWARE values; the device lookup is a lambda over the row's own set, so the test
 * need not depend on the devices of the machine it runs on.
 */
#include "platform/sdl/window/presenter_choice.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <set>
#include <string>
#include <vector>

namespace orbitweave {
namespace {

struct ChoiceCase {
  const char* what;
  std::string driver;
  // Compared as plain text, not expanded: a row counts as having the device only when asked for
  // exactly this pattern.
  std::set<std::string> devices;
  const char* libgl_always_software;  // null: not set
  bool on_processor;
};

TEST(PresenterChoice, OpenGlOnTheProcessorIsKnownWithoutMakingIt) {
  const std::vector<ChoiceCase> cases = {
      {"X11 without any graphics device", "x11", {}, nullptr, true},
      {"X11 with a DRI render node", "x11", {"/dev/dri/renderD*"}, nullptr, false},
      {"X11 with only a DRI card node", "x11", {"/dev/dri/card*"}, nullptr, false},
      {"X11 with NVIDIA's driver", "x11", {"/dev/nvidiactl"}, nullptr, false},
      {"X11, a GPU, but software asked for", "x11", {"/dev/dri/renderD*"}, "1", true},
      {"LIBGL_ALWAYS_SOFTWARE=0 asks for nothing", "x11", {"/dev/dri/renderD*"}, "0", false},
      {"Wayland: no window surface of its own", "wayland", {}, nullptr, false},
  };
  for (const ChoiceCase& c : cases) {
    // The environment belongs to the whole process, so each row sets or clears the variable; a
    // value inherited or left by an earlier row could otherwise decide the answer.
    if (c.libgl_always_software != nullptr) {
      ::setenv("LIBGL_ALWAYS_SOFTWARE", c.libgl_always_software, 1);
    } else {
      ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
    }
    const auto present = [&](const char* pattern) { return c.devices.count(pattern) > 0; };
    EXPECT_EQ(opengl_runs_on_processor(c.driver, present), c.on_processor) << c.what;
  }
  ::unsetenv("LIBGL_ALWAYS_SOFTWARE");
}

}  // namespace
}  // namespace orbitweave
