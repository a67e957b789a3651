// What a typed line means as an answer: a number or a text. Neither rejects a
// line; a line without a number reads as 0.
//
//   double x = line_number("  12abc");          // 12
//   double z = line_number("-");                // -0.0, which equals 0
//   std::string s = line_text(" \"a,b\",c");    // "a,b"
//   std::string t = line_text("- ,x");          // "- " (trailing blanks stay)
#pragma once

#include <string>
#include <string_view>

namespace orbitweave {

double line_number(std::string_view line);
std::string line_text(std::string_view line);

}  // namespace orbitweave
