// The text on the program's screen, read back from its pixels by glyph, for
// the web page's live region: what the program wrote, as it shows it.
//
//   const std::string text = screen_text(platform.pixels());  // 30 lines, each ended by '\n'
//
// A row reads up to its first cell that is no glyph in one colour on black
// (a figure's dots and lines cross it), with trailing blanks cut; UTF-8.
#pragma once

#include <cstdint>
#include <string>

namespace orbitweave {

std::string screen_text(const std::uint8_t* pixels);

}  // namespace orbitweave
