// Readable forms of the tune player's records for test failure messages.
//
//   EXPECT_EQ(tone_log_lines(sim.tone_log(), first_note), expected);  // "+49 tone 36"
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "platform/sim/sim_platform.h"
#include "services/tune/tune_settings.h"

namespace orbitweave {

inline void PrintTo(const QueuedNote& note, std::ostream* os) {
  *os << "{divisor " << note.divisor << ", sounding " << note.sounding << ", gap " << note.gap << "}";
}

inline constexpr std::uint64_t units(std::uint64_t n) { return n * periods_per_unit; }

// One line per event, its time in units from `origin`: "+55 tone 1807",
// "-1 units on"; a time off the unit grid shows its periods: "+3p100".
inline std::string tone_event_line(const ToneEvent& event, std::uint64_t origin) {
  const std::int64_t delta = static_cast<std::int64_t>(event.time) - static_cast<std::int64_t>(origin);
  const std::int64_t unit = static_cast<std::int64_t>(periods_per_unit);
  std::string line = delta < 0 ? "-" : "+";
  const std::int64_t size = delta < 0 ? -delta : delta;
  line += std::to_string(size / unit);
  if (size % unit != 0) {
    line += 'p';
    line += std::to_string(size % unit);
  }
  switch (event.kind) {
    case ToneEvent::Kind::tone:
      return line + " tone " + std::to_string(event.divisor);
    case ToneEvent::Kind::off:
      return line + " off";
    case ToneEvent::Kind::units_on:
      return line + " units on";
    case ToneEvent::Kind::units_off:
      return line + " units off";
  }
  return line;
}

inline std::vector<std::string> tone_log_lines(const std::vector<ToneEvent>& log, std::uint64_t origin,
                                               std::size_t from = 0) {
  std::vector<std::string> lines;
  for (std::size_t i = from; i < log.size(); ++i) lines.push_back(tone_event_line(log[i], origin));
  return lines;
}

}  // namespace orbitweave
