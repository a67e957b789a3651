#include "services/text/text_flow.h"

#include <cstddef>

#include "platform/screen_pixel.h"
#include "services/graphics/font.h"

namespace orbitweave {

namespace {

// The owed scroll of pending_wrap; afterwards the cursor is at the start of
// the bottom row.
void pay_owed_scroll(Surface& surface) {
  TextCursor& cursor = surface.state().cursor;
  const TextWindow& window = surface.state().text_window;
  scroll_text_window(surface);
  cursor.pending_wrap = false;
  cursor.row = window.bottom;
  cursor.column = window.left;
}

}  // namespace

void write_characters(Surface& surface, std::string_view bytes) {
  TextCursor& cursor = surface.state().cursor;
  const TextWindow& window = surface.state().text_window;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    if (cursor.pending_wrap) pay_owed_scroll(surface);
    surface.draw_glyph(cursor.row, cursor.column, static_cast<std::uint8_t>(bytes[i]));
    if (++cursor.column <= window.right) continue;
    if (cursor.row < window.bottom) {
      ++cursor.row;
      cursor.column = window.left;
    } else if (i + 1 < bytes.size()) {
      scroll_text_window(surface);
      cursor.column = window.left;
    } else {
      // Scrolling now would push the text just written up a row before
      // anything needs the room; the next write does it.
      cursor.pending_wrap = true;
      cursor.column = 0;
    }
  }
}

void start_next_row(Surface& surface) {
  TextCursor& cursor = surface.state().cursor;
  const TextWindow& window = surface.state().text_window;
  if (cursor.pending_wrap) pay_owed_scroll(surface);
  cursor.column = window.left;
  if (cursor.row < window.bottom) {
    ++cursor.row;
  } else {
    scroll_text_window(surface);
  }
}

void step_back(Surface& surface) {
  TextCursor& cursor = surface.state().cursor;
  const TextWindow& window = surface.state().text_window;
  if (cursor.pending_wrap) {
    cursor.pending_wrap = false;
    cursor.row = window.bottom;
    cursor.column = window.right;
  } else if (cursor.column > window.left) {
    --cursor.column;
  } else if (cursor.row > window.top) {
    --cursor.row;
    cursor.column = window.right;
  }
  // At the top-left cell there is nowhere to go back to; the line editor
  // only gets here with a window too small for its line, and stays put.
}

void scroll_text_window(Surface& surface) {
  const TextWindow& window = surface.state().text_window;
  std::uint8_t* const pixels = surface.pixels();
  const int x0 = (window.left - 1) * font_glyph_width;
  const auto width = static_cast<std::size_t>((window.right - window.left + 1) * font_glyph_width);
  const int y0 = (window.top - 1) * font_glyph_height;
  const int last_row_y = (window.bottom - 1) * font_glyph_height;  // first pixel row of the bottom text row
  std::uint8_t* const first = pixels + static_cast<std::ptrdiff_t>(y0) * screen_width + x0;
  std::uint8_t* const last = pixels + static_cast<std::ptrdiff_t>(last_row_y) * screen_width + x0;
  constexpr std::ptrdiff_t text_row_stride = std::ptrdiff_t{screen_width} * font_glyph_height;

  if (width == screen_width) {
    // The whole screen width: the window's rows are one contiguous block.
    copy_pixels(first, first + text_row_stride, static_cast<std::size_t>(last - first));
    fill_pixels(last, static_cast<std::size_t>(text_row_stride), 0);
    return;
  }
  for (std::uint8_t* row = first; row < last; row += screen_width) {
    copy_pixels(row, row + text_row_stride, width);
  }
  for (std::uint8_t* row = last; row < last + text_row_stride; row += screen_width) {
    fill_pixels(row, width, 0);
  }
}

}  // namespace orbitweave
