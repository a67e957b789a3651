// What the window shows, read back for tests: the whole drawing area,
// 0xRRGGBB row after row.
//
//   WindowPicture picture;
//   if (read_window_picture(platform, picture)) look_at(picture.pixels[y * picture.width + x]);
#pragma once

#include <cstdint>
#include <vector>

namespace orbitweave {

struct WindowPicture {
  int width = 0;
  int height = 0;
  std::vector<std::uint32_t> pixels;
};

}  // namespace orbitweave
