// What a fatal error means, in one plain sentence, for the user who sees
// only its number: the window programs' message box and the render tool's
// report share it.
//
//   fatal_error_meaning(5, step_drawing, ReportLanguage::english)
//       == "the increment is too large for the arms' phases"
//   fatal_error_box_text(6, step_echo, ReportLanguage::english)
//       == "Error 6 at pgm-ctr: 15\n\nThe increment is beyond the range of double-precision numbers."
//
// The step is the report's location (a DriverStep, 0 when not known): the
// same number means different things at different steps.
#pragma once

#include <string>

namespace orbitweave {

enum class ReportLanguage { english, dutch };

// Without a capital or a full stop, to follow "Error 5: ".
std::string fatal_error_meaning(int code, int step, ReportLanguage language);

// The report as the terminal shows it, a blank line, and the meaning as a sentence.
std::string fatal_error_box_text(int code, int step, ReportLanguage language);

}  // namespace orbitweave
