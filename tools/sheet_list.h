// The increments of a contact sheet, read from --sheet's list: increments
// and ranges FROM:TO:STEP separated by commas, mixed as the user likes.
//
//   std::vector<double> increments;
//   std::string error;
//   read_sheet_list("90,719:722:0.25", increments, error);   // 90, 719, 719.25, ... 722
//
// A range counts from FROM by STEP while it has not passed TO, and includes
// TO when it lands on it; a negative STEP counts down. The steps are taken in
// exact decimal arithmetic, so every increment reads as the same double as
// its decimal value typed for --increment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace orbitweave {

inline constexpr std::size_t max_sheet_cells = 1024;

// False with a one-line reason (without the option's name) for an empty or
// malformed item, a step of 0, a range that holds nothing, and more than
// max_sheet_cells increments in all.
// `texts`, when given, gets each increment as exact decimal text (for a
// range, such as "71925e-2").
bool read_sheet_list(std::string_view list, std::vector<double>& increments, std::string& error,
                     std::vector<std::string>* texts = nullptr);

}  // namespace orbitweave
