// A simulated machine with the screen open and a text console on it, for the
// text tests.
//
//   Machine m;
//   m.sim.type_at(0, "12\r");
//   double x = m.console.input_number("? ");
//   EXPECT_TRUE(row_shows(m.screen(), 1, "? 12"));
#pragma once

#include <cstdint>

#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#include "services/text/text_console.h"

namespace orbitweave::test_support {

struct Machine {
  Machine() { surface.set_screen_mode(); }

  const std::uint8_t* screen() const { return sim.pixels(); }
  const TextCursor& cursor() const { return surface.state().cursor; }
  // Lets scripted events at time 0 happen, as the program's first poll would.
  void settle() { sim.key_waiting(); }

  SimPlatform sim;
  Surface surface{sim};
  Keyboard keyboard{sim};
  TextConsole console{surface, keyboard};
};

}  // namespace orbitweave::test_support
