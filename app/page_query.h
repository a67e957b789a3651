// The web page's address query, read as the window programs read their
// command line: the same option reader, bound and words. The page hands
// each query pair over as "--name=value".
//
//   const PageQuery query = read_page_query(english_window_option_texts(), {"--increment=721", "--link=1"});
//   for (const std::string& note : query.notes) show(note);   // a bad value is left out
//   if (query.picture) type(query.increment_text), stop_after(query.points);
//
// Names the page does not know (a tracker's, say) are left alone: an address
// gathers such things on its way.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "app/window_option_texts.h"

namespace orbitweave {

// The fewest points a stopped run can show: the first, then one step.
constexpr std::uint64_t least_page_points = 2;

struct PageQuery {
  std::uint32_t points_per_second = 0;  // 0: as fast as the machine allows
  bool picture = false;                 // increment given: the page types the answers
  std::string increment_text;           // as given, for typing
  bool link = false;
  std::uint64_t points = 0;             // 0: the run goes on until a key
  std::vector<std::string> notes;       // one line for each value left out
};

PageQuery read_page_query(const WindowOptionTexts& texts, std::span<const char* const> arguments);

}  // namespace orbitweave
