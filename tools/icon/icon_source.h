// The C++ source that holds an icon's pixels as an array, so that a program
// carries its window icon without reading a file.
//
//   write_text_file("window_icon_64.cpp",
//                   icon_source(icon, "tools/icon/window_icon.h", "window_icon_64"), error);
#pragma once

#include <string>
#include <string_view>

#include "rgba_image.h"

namespace orbitweave {

// A source that includes `header` and defines
// `const std::uint32_t orbitweave::<array_name>[W * H]` with the pixels as
// 0xAARRGGBB, row after row; the header is expected to declare it.
std::string icon_source(const RgbaImage& icon, std::string_view header, std::string_view array_name);

// False with a one-line reason in `error`.
bool write_text_file(const std::string& path, const std::string& text, std::string& error);

}  // namespace orbitweave
