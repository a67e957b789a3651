// orbitweave-render --sweep: an animated GIF with one frame per increment,
// each frame the screen that a render of that increment alone ends on
// (--points, --link, --language; --points Kperiod counts each increment's
// own period), shown for --frame-delay each, looping.
//
//   RenderOptions options;   // read_render_options: options.picture.sweep not empty
//   return render_sweep(options, [] { return interrupted ? 128 + interrupted : 0; });
#pragma once

#include "tools/render_job.h"
#include "tools/render_options.h"

namespace orbitweave {

int render_sweep(const RenderOptions& options, const InterruptStatus& interrupt_status);

}  // namespace orbitweave
