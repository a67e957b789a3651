// Which of orbitweave-render's options go together, once each has been read
// on its own: a sheet's, a density picture's and a print's companions, and
// no two outputs at one file.
//
//   const std::string problem =
//       render_combination_problem(read, have_increment, have_frames, have_columns, have_tone);
//   if (!problem.empty()) ...;   // one line, as the tool says it
//
// `have_tone`: --palette or --gamma given; a sweep stands for --increment.
#pragma once

#include <string>

#include "tools/render_options.h"

namespace orbitweave {

std::string render_combination_problem(const RenderOptions& read, bool have_increment, bool have_frames,
                                       bool have_columns, bool have_tone);

}  // namespace orbitweave
