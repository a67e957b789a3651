// orbitweave-render --sheet: the contact sheet drawn on options.jobs threads
// and written to options.output as one indexed PNG, with one progress bar
// for all its cells.
//
//   RenderOptions options;   // read_render_options filled sheet and output
//   return render_sheet(options, [] { return interrupted ? 128 + interrupted : 0; });
//
// Nothing is left behind when it is interrupted or a cell's run fails.
#pragma once

#include "tools/render_job.h"
#include "tools/render_options.h"

namespace orbitweave {

int render_sheet(const RenderOptions& options, const InterruptStatus& interrupt_status);

}  // namespace orbitweave
