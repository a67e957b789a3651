// The whole program on the simulated machine, as the program driver tests
// run it: keys typed at virtual times, the screen read back by glyph, the
// exit status and what the program reported.
//
//   Session s(until(seconds(1.2)));        // or Session s; for no time limit
//   s.sim.press_key_at(press_key_time, {'x', 45});
//   s.sim.type_at(typing_time, "12\r");
//   s.run(english_messages());
//   EXPECT_TRUE(s.idle);                   // waiting for what no script gives
//   EXPECT_TRUE(s.shows(1, 1, " 12 ", 3)); // row, column, text, colour
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

#include "flow/message_set.h"
#include "flow/program_driver.h"
#include "platform/sim/sim_platform.h"
#include "tests/support/screen_cells.h"

namespace orbitweave {

constexpr std::uint64_t seconds(double s) { return SimPlatform::seconds(s); }

// The introduction tune returns about 0.88 s after the start; a key pressed
// at 0.5 s is found by the first half-second poll, so typing from 2 s on
// reaches the increment prompt, and the drawing run starts a second later.
inline constexpr std::uint64_t press_key_time = seconds(0.5);
inline constexpr std::uint64_t typing_time = seconds(2.0);

struct Session {
  explicit Session(SimOptions options = {}) : sim(options) {}

  // Runs the program until it ends, or until it waits for what no script gives.
  void run(const MessageSet& messages) {
    try {
      status = run_program(sim, messages, report);
    } catch (const SimulationIdle&) {
      idle = true;
    }
  }

  std::string row(int r) const { return row_text(sim.pixels(), r); }
  CellText cell(int r, int c) const { return read_cell(sim.pixels(), r, c); }
  int pixel(int x, int y) const { return sim.pixels()[y * screen_width + x]; }

  // The text of a row from column `from`, `length` bytes long, and the check
  // that all of it is in `colour` (blanks aside).
  ::testing::AssertionResult shows(int r, int from, std::string_view text, int colour) const {
    const std::string actual = row(r).substr(from - 1, text.size());
    if (actual != text) {
      return ::testing::AssertionFailure() << "row " << r << " from column " << from << ":\n  expected \"" << text
                                           << "\"\n  actual   \"" << actual << "\"";
    }
    for (std::size_t i = 0; i < text.size(); ++i) {
      const CellText c = cell(r, from + static_cast<int>(i));
      if (text[i] != ' ' && c.colour != colour) {
        return ::testing::AssertionFailure() << "row " << r << " column " << from + i << " has colour " << c.colour
                                             << ", expected " << colour;
      }
    }
    return ::testing::AssertionSuccess();
  }

  SimPlatform sim;
  std::ostringstream report;
  int status = -1;
  bool idle = false;
};

inline SimOptions until(std::uint64_t time) {
  SimOptions options;
  options.time_limit = time;
  return options;
}

inline const std::string blank_row(80, ' ');

}  // namespace orbitweave
