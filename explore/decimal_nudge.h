// Nudging a typed increment by a power of ten, on its decimal digits, so that
// 721 and three presses of 0.1 give "721.3" and not the nearest double's
// digits of a sum in binary.
//
//   std::string text = "721";
//   nudge_decimal(text, 1, -1);        // text becomes "721.1"
//   nudge_decimal(text, -10, 0);       // "711.1"
//
// A text with an exponent, or no plain decimal at all, is stepped through its
// double and written back with the shortest digits that read as it again.
#pragma once

#include <string>

namespace orbitweave {

// text += steps x 10^power (power -6 .. 6). False when the text does not read
// as a number (then it stays as it was).
bool nudge_decimal(std::string& text, int steps, int power);

}  // namespace orbitweave
