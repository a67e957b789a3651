// orbitweave-render --density (and --smooth, below): one run's points counted per pixel of a
// picture of the print's size (640 x 480 when none is given), through the
// tone curve and palette asked for, written as an RGB PNG to --output, with
// its recipe (tools/picture_recipe.h).
//
//   RenderOptions options;   // read_render_options: options.density
//   return render_density(options, [] { return interrupted ? 128 + interrupted : 0; });
//
// The picture is the same bytes for every --jobs and engine path
// (explore/density/density_count.h). Nothing is left behind when it is
// interrupted, the file cannot be written or the run fails.
#pragma once

#include <string>

#include "platform/files/rgb_png.h"
#include "tools/render_job.h"
#include "tools/render_options.h"

namespace orbitweave {

int render_density(const RenderOptions& options, const InterruptStatus& interrupt_status);

// --smooth: the explorer's smooth view of the run at the print's size
// (explore/explorer_painter.h), the same picture that the explorer saves.
int render_smooth(const RenderOptions& options, const InterruptStatus& interrupt_status);

// The text chunks of a density picture or sheet: its recipe, unless --no-recipe.
PngTexts recipe_text(const RenderOptions& options);

}  // namespace orbitweave
