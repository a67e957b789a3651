// The screen as a PNG file: 640 x 480, indexed, the 16 VGA colours; or any
// picture of colour numbers the same way (a contact sheet of screens).
//
//   std::string error;
//   if (!write_screen_png("shot.png", platform.pixels(), error)) report(error);
//
//   FileOutput out;                          // or open first, to fail before
//   if (!out.open(path, error)) ...          // a long run rather than after it
//   ... draw ...
//   if (!write_screen_png(out, platform.pixels(), error)) ...
//   write_palette_png(out, 1286, 964, [&](std::uint32_t y) { return row_of(y); }, error);
//
// The file is written as FileOutput writes: a regular file appears complete
// or not at all; a device or FIFO is written in place.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "platform/files/file_output.h"

namespace orbitweave {

// `pixels`: screen_width * screen_height colour numbers, row after row (only
// the low four bits are used). On failure returns false, leaves any existing
// file at `path` as it was and puts a one-line reason in `error`.
bool write_screen_png(const std::string& path, const std::uint8_t* pixels, std::string& error,
                      std::string_view recipe = {});

// The same into an output already open; commits it, or abandons it on failure.
// `recipe`, when not empty, goes into a tEXt chunk named "orbitweave-recipe"
// (Latin-1 text, as tEXt holds).
bool write_screen_png(FileOutput& out, const std::uint8_t* pixels, std::string& error,
                      std::string_view recipe = {});

// Row y of a picture of colour numbers, asked for top to bottom, once each;
// nullptr gives the file up.
using PaletteRowSource = std::function<const std::uint8_t*(std::uint32_t y)>;

// A picture of width x height colour numbers (at most a million pixels a
// side, libpng's limit) into an output already open, as its rows come: the
// source may wait until a row is ready. Commits the output, or abandons it
// when the source gives up or anything fails.
bool write_palette_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const PaletteRowSource& row_at,
                       std::string& error, std::string_view recipe = {});

// A whole tEXt chunk (length, type, keyword, NUL, text, CRC), for a PNG
// that another library encodes.
std::string png_text_chunk(std::string_view keyword, std::string_view text);

}  // namespace orbitweave
