// The echo of a print (the increment at the screen's row 1) as runs of set
// pixels along each glyph row, each a rectangle in print units at the
// figure's scale from the text's corner: what the PNG, SVG and PDF prints
// each fill in their own way.
//
//   for_each_echo_run(echo, geometry, [&](double left, double top, double width, double height) {
//     cairo_rectangle(cairo, left, top, width, height);
//   });
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "services/graphics/font.h"
#include "tools/print_geometry.h"

namespace orbitweave {

inline void no_column_end() {}

// `column_end()` after each character's runs.
template <class Rectangle, class ColumnEnd = void (*)()>
void for_each_echo_run(std::string_view echo, const PrintGeometry& g, Rectangle&& rectangle,
                       ColumnEnd&& column_end = no_column_end) {
  for (std::size_t column = 0; column < echo.size(); ++column) {
    const std::uint8_t* rows = glyph_rows(static_cast<std::uint8_t>(echo[column]));
    for (int y = 0; y < font_glyph_height; ++y) {
      for (int x = 0; x < font_glyph_width;) {
        if ((rows[y] & (0x80 >> x)) == 0) {
          ++x;
          continue;
        }
        const int start = x;
        while (x < font_glyph_width && (rows[y] & (0x80 >> x)) != 0) ++x;
        rectangle(g.text_left + (static_cast<double>(column) * font_glyph_width + start) * g.scale,
                  g.text_top + y * g.scale, (x - start) * g.scale, g.scale);
      }
    }
    column_end();
  }
}

}  // namespace orbitweave
