// orbitweave-render's --help: every option in a line or two, examples, and
// what the exit status says.
//
//   std::cout << render_usage_text();
#pragma once

#include <string_view>

namespace orbitweave {

std::string_view render_usage_text();

}  // namespace orbitweave
