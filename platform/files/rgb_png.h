// A picture of 8-bit RGB pixels as a PNG file, with text entries (such as
// the command that draws it again) in tEXt chunks.
//
//   FileOutput out;
//   if (!out.open(path, error)) ...
//   write_rgb_png(out, 1920, 1080, rgb.data(), {{"orbitweave-command", command}}, error);
//   write_rgb_png(out, width, height, [&](std::uint32_t y) { return row_of(y); }, texts, error);
//
// Commits the output, or abandons it on failure, as write_screen_png does.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/files/file_output.h"

namespace orbitweave {

using PngTexts = std::vector<std::pair<std::string, std::string>>;  // keyword (1 to 79 Latin-1 bytes), text

// `rgb`: width x height x 3 bytes, row after row.
bool write_rgb_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                   const PngTexts& texts, std::string& error);

// Row y (width x 3 bytes), asked for top to bottom, once each; nullptr gives
// the file up (the output is abandoned, `error` says "stopped").
using RgbRowSource = std::function<const std::uint8_t*(std::uint32_t y)>;
bool write_rgb_png(FileOutput& out, std::uint32_t width, std::uint32_t height, const RgbRowSource& row_at,
                   const PngTexts& texts, std::string& error);

bool write_rgb_png(const std::string& path, std::uint32_t width, std::uint32_t height, const std::uint8_t* rgb,
                   const PngTexts& texts, std::string& error);

}  // namespace orbitweave
