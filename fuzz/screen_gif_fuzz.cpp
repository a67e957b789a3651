// The GIF writer on arbitrary screens and frame counts, decoded back.
//
// The first byte gives the number of frames (1 to 4: the first frame, the
// frames after it and a frame with no change are all there by then, and each
// frame more costs a whole screen) and the second how much of the screen
// each frame changes; the rest are colour numbers, spread over
// the screen and varied from frame to frame. Every frame, composed over the
// one before as a viewer shows it, must be exactly the screen that was given,
// the animation must loop forever, and nothing may be left beside the file.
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

constexpr std::size_t pixel_count = std::size_t{screen_width} * screen_height;

// Changes a band of rows of the screen, as a drawing run changes a part of it.
FUZZ_HARNESS_LOOP void change_screen(std::string_view colours, int frame, int share, std::uint8_t* screen) {
  if (colours.empty() || share == 0) return;
  const std::size_t first_row = (static_cast<std::size_t>(frame) * 37) % screen_height;
  const std::size_t rows = 1 + (static_cast<std::size_t>(share) * screen_height) / 256;
  const std::size_t end_row = std::min<std::size_t>(screen_height, first_row + rows);
  const char* colour = colours.data();  // not string_view's operator[], which would not be inlined here
  std::size_t at = (first_row * screen_width) % colours.size();
  for (std::size_t i = first_row * screen_width; i < end_row * screen_width; ++i) {
    screen[i] = static_cast<std::uint8_t>((colour[at] + frame) & 15);
    if (++at == colours.size()) at = 0;
  }
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  ByteReader in(data, size);
  const int frames = 1 + in.byte() % 4;
  const int share = in.byte();
  const std::string_view colours = in.rest();

  const fs::path folder = scratch_folder("screen-gif");
  const fs::path path = folder / "screen.gif";
  // Kept from run to run: fresh screens each time would cost page faults.
  static std::vector<std::vector<std::uint8_t>> screens(4, std::vector<std::uint8_t>(pixel_count));
  std::fill(screens[0].begin(), screens[0].end(), 0);
  ScreenGifWriter gif;
  std::string error;
  check(gif.open(path.string(), error), "the animation opens");
  for (int frame = 0; frame < frames; ++frame) {
    std::vector<std::uint8_t>& screen = screens[static_cast<std::size_t>(frame)];
    if (frame > 0) screen = screens[static_cast<std::size_t>(frame) - 1];
    change_screen(colours, frame, share, screen.data());
    check(gif.add_frame(screen.data(), frame + 1 == frames ? 300 : 10, error), "a frame is added");
  }
  check(gif.finish(error), "the animation is written");
  check(files_in(folder) == 1, "only the file itself is left in its folder");

  const GifAnimation read = read_gif_animation(path.string());
  check(read.error.empty(), "giflib reads the file");
  check(read.width == screen_width && read.height == screen_height, "the animation is 640 x 480");
  check(read.loops_forever, "the animation loops forever");
  const std::size_t made = static_cast<std::size_t>(frames);
  check(read.frames.size() == made, "every frame is there");
  for (std::size_t k = 0; k < made && k < read.frames.size(); ++k) {
    check(read.frames[k].screen == screens[k], "every frame shows its screen");
    check(read.frames[k].delay_cs == (k + 1 == made ? 300 : 10), "every frame has its delay");
  }
  fs::remove_all(folder);
  return 0;
}

}  // namespace orbitweave::fuzz
