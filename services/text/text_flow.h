// Where characters go on the text window: the writing steps that wrap and
// scroll, the start of the next row, and the step back of erasing. These are
// the bare steps, with no line fit and no Ctrl+Break check; TextConsole and
// the LineEditor add those where they belong.
//
//   write_characters(surface, "-> ");   // every byte is a glyph, control codes too
//   start_next_row(surface);            // pays an owed scroll first, erases nothing
//   step_back(surface);                 // one cell back, across row starts
//   scroll_text_window(surface);        // pixels up one text row, bottom row cleared
//
// While the cursor's pending_wrap is set it stands at column 0 of the bottom
// row: the write that filled the bottom-right cell owes the next one a scroll.
#pragma once

#include <string_view>

#include "services/graphics/surface.h"

namespace orbitweave {

void write_characters(Surface& surface, std::string_view bytes);
void start_next_row(Surface& surface);
void step_back(Surface& surface);
void scroll_text_window(Surface& surface);

}  // namespace orbitweave
