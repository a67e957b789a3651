// orbitweave-render --print-size, --svg, --pdf: one run drawn as a print.
// --output gets a PNG of the print's size (tools/print_png.h), or the screen
// itself at 640 x 480 (unless --no-text or --dot-radius ask for a drawn
// print); --svg and --pdf get the same print as vector graphics.
//
//   RenderOptions options;   // read_render_options: options.is_print()
//   return render_print(options, [] { return interrupted ? 128 + interrupted : 0; });
//
// One progress bar for the run; nothing is left behind when it is
// interrupted, a file cannot be written or the run fails.
#pragma once

#include "tools/render_job.h"
#include "tools/render_options.h"

namespace orbitweave {

int render_print(const RenderOptions& options, const InterruptStatus& interrupt_status);

}  // namespace orbitweave
