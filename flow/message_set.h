// Every text the user sees, one table per language build, and the build's
// figure parameters that travel with it.
//
//   const MessageSet& texts = english_messages();   // or dutch_messages()
//   console.print_text(texts.title_line);
//
// Texts are code page 437 bytes; trailing blanks are part of them, since a
// written blank clears its cell.
#pragma once

#include <string_view>
#include <vector>

#include "figure/figure_parameters.h"

namespace orbitweave {

struct MessageSet {
  std::string_view program_name;         // names the window and screenshots
  std::string_view title_line;           // row 3 from column 1, colour 11
  std::vector<std::string_view> intro_rows;  // from row 7 down, colour 7; "" leaves a row blank
  std::string_view credits_line;         // row 24 from column 17, colour 14
  std::string_view press_key_line;       // row 27 from column 18, colours 11 and 5
  std::string_view increment_prompt;     // row 1 from column 1, colour 11
  std::string_view link_hint_line;       // colour 7
  std::string_view link_prompt;          // colour 11
  const ParameterText& parameter_text;
};

const MessageSet& english_messages();
const MessageSet& dutch_messages();

}  // namespace orbitweave
