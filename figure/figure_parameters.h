// The three arms' built-in numbers: a small comma-separated text per build,
// its reader, and the arrays it fills.
//
//   ParameterReader reader(english_parameter_text());
//   FigureParameters figure;
//   load_figure_parameters(reader, figure);   // radius, rate, phase of arms 1..3
//   reset_phases(reader, figure);             // phases back to the built-in values
//
// FatalError 2 for an item that is not a number, 4 for reading past the end.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

namespace orbitweave {

struct ParameterText {
  std::string_view bytes;         // lines end in a carriage return; byte 26 ends the text
  std::size_t phase_line_offset;  // where the line of initial phases starts
};

const ParameterText& english_parameter_text();
const ParameterText& dutch_parameter_text();

class ParameterReader {
 public:
  explicit ParameterReader(const ParameterText& text) : text_(text) {}

  double read_parameter();
  void set_read_position(std::size_t offset) { position_ = offset; }
  std::size_t read_position() const { return position_; }
  const ParameterText& text() const { return text_; }

 private:
  const ParameterText& text_;
  std::size_t position_ = 0;
};

// Index 0 of every array stays 0.0; arm 1 turns about the centre.
struct FigureParameters {
  static constexpr int arm_count = 3;
  using Phases = std::array<double, arm_count + 1>;
  std::array<double, arm_count + 1> radius{};
  std::array<double, arm_count + 1> rate{};
  Phases phase{};
};

void load_figure_parameters(ParameterReader& reader, FigureParameters& figure);
void reset_phases(ParameterReader& reader, FigureParameters& figure);

}  // namespace orbitweave
