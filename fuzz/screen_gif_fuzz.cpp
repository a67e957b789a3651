// The GIF writer on arbitrary pictures and frame counts, decoded back.
//
// The first byte gives the number of frames (bits 0-1: 1 to 4; the first
// frame, the frames after it and a frame with no change are all there by
// then) and the picture's size (bits 2-5: the screen's 640 x 480 for one
// value in sixteen, else one of the smaller sizes below: the writer decides
// nothing on the size but the rectangles, and a whole screen costs a run a
// hundred times what most of these do); the second how much of the picture
// each frame changes; the rest are colour numbers, spread over the picture
// and varied from frame to frame. Every frame, composed over the one before
// as a viewer shows it, must be exactly the picture that was given, the
// animation must loop forever, and nothing may be left beside the file.
#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "byte_reader.h"
#include "fuzz_target.h"
#include "gif_file.h"
#include "platform/files/screen_gif.h"
#include "platform/platform.h"
#include "scratch_folder.h"

namespace orbitweave::fuzz {
namespace {

namespace fs = std::filesystem;

struct Size {
  int width, height;
};

// Odd sizes and thin ones, and sizes enough for the compression's table to
// fill and start again.
constexpr Size sizes[16] = {{screen_width, screen_height}, {1, 1}, {2, 1}, {1, 3}, {7, 5}, {16, 16},
                            {33, 17}, {64, 48}, {80, 60}, {97, 61}, {128, 96}, {160, 120},
                            {200, 7}, {3, 240}, {320, 240}, {161, 121}};

// Changes a band of rows of the picture, as a drawing run changes a part of it.
FUZZ_HARNESS_LOOP void change_picture(std::string_view colours, int frame, int share, Size size,
                                      std::uint8_t* picture) {
  if (colours.empty() || share == 0) return;
  const std::size_t width = static_cast<std::size_t>(size.width), height = static_cast<std::size_t>(size.height);
  const std::size_t first_row = (static_cast<std::size_t>(frame) * 37) % height;
  const std::size_t rows = 1 + (static_cast<std::size_t>(share) * height) / 256;
  const std::size_t end_row = std::min<std::size_t>(height, first_row + rows);
  // Not string_view's operator[] or size(), which would not be inlined here.
  const char* colour = colours.data();
  const std::size_t count = colours.size();
  std::size_t at = (first_row * width) % count;
  for (std::size_t i = first_row * width; i < end_row * width; ++i) {
    picture[i] = static_cast<std::uint8_t>((colour[at] + frame) & 15);
    if (++at == count) at = 0;
  }
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const int shape = in.byte();
  const int frames = 1 + shape % 4;
  const Size picture = sizes[(shape >> 2) % 16];
  const int share = in.byte();
  const std::string_view colours = in.rest();
  const std::size_t pixel_count = static_cast<std::size_t>(picture.width) * picture.height;

  const fs::path folder = scratch_folder("screen-gif");
  const fs::path path = folder / "screen.gif";
  // Kept from run to run: fresh pictures each time would cost page faults.
  static std::vector<std::vector<std::uint8_t>> pictures(4);
  for (auto& kept : pictures) kept.resize(pixel_count);
  std::fill(pictures[0].begin(), pictures[0].end(), 0);
  ScreenGifWriter gif;
  std::string error;
  check(gif.open(path.string(), picture.width, picture.height, error), "the animation opens");
  for (int frame = 0; frame < frames; ++frame) {
    std::vector<std::uint8_t>& now = pictures[static_cast<std::size_t>(frame)];
    if (frame > 0) now = pictures[static_cast<std::size_t>(frame) - 1];
    change_picture(colours, frame, share, picture, now.data());
    check(gif.add_frame(now.data(), frame + 1 == frames ? 300 : 10, error), "a frame is added");
  }
  check(gif.finish(error), "the animation is written");
  check(files_in(folder) == 1, "only the file itself is left in its folder");

  const GifAnimation read = read_gif_animation(path.string());
  check(read.error.empty(), "giflib reads the file");
  check(read.width == picture.width && read.height == picture.height, "the animation has the picture's size");
  check(read.loops_forever, "the animation loops forever");
  const std::size_t made = static_cast<std::size_t>(frames);
  check(read.frames.size() == made, "every frame is there");
  for (std::size_t k = 0; k < made && k < read.frames.size(); ++k) {
    check(read.frames[k].screen == pictures[k], "every frame shows its picture");
    check(read.frames[k].delay_cs == (k + 1 == made ? 300 : 10), "every frame has its delay");
  }
  fs::remove_all(folder);
  return 0;
}

}  // namespace orbitweave::fuzz
