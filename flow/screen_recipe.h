// The recipe of the program's screen, as pictures of it carry it (see
// Platform::describe_pictures): the program and its version, and the
// render tool's options that draw the same screen again.
//
//   screen_recipe("orbitweave", 3600.1, true, 1234, false);
//   // "orbitweave 1.4.0; --increment 3600.1 --link --points 1234 --language en"
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace orbitweave {

// The increment as the shortest text that reads back as the same double.
std::string screen_recipe(std::string_view program, double increment_degrees, bool link, std::uint64_t points,
                          bool dutch);

}  // namespace orbitweave
