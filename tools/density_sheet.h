// orbitweave-render --sheet --density: a contact sheet of density pictures,
// one cell per increment of the list, each exactly the picture that
// --increment with --density draws at the cell's size (--print-size, else
// 640 x 480), in the sheet's grid with its thin grey border; written as one
// RGB PNG, a row of cells at a time, with one progress bar for all of them.
//
//   RenderOptions options;   // read_render_options: sheet, density, output
//   return render_density_sheet(options, [] { return interrupted ? 128 + interrupted : 0; });
//
// Nothing is left behind when it is interrupted or a cell's run fails.
#pragma once

#include "tools/render_job.h"
#include "tools/render_options.h"

namespace orbitweave {

// A row of cells is held whole while it is written: at most this many pixels.
inline constexpr long long max_density_sheet_row_px = 1LL << 26;

int render_density_sheet(const RenderOptions& options, const InterruptStatus& interrupt_status);

}  // namespace orbitweave
