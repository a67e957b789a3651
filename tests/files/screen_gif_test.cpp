// The animated GIF read back with giflib: every frame, drawn over the ones
// before, shows the screen it was given; the loop and the delays are there;
// a frame holds only the rectangle that changed, its unchanged pixels
// transparent where a colour is free; and a run's animation stays small.
#include "platform/files/screen_gif.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "flow/headless_run.h"
#include "gif_file.h"
#include "output_folder.h"
#include "platform/platform.h"
#include "platform/sim/sim_platform.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

using Screen = std::vector<std::uint8_t>;

Screen masked(Screen screen) {
  for (std::uint8_t& pixel : screen) pixel &= 15;
  return screen;
}

void paint(Screen& screen, int left, int top, int width, int height, std::uint8_t colour) {
  for (int y = top; y < top + height; ++y) {
    for (int x = left; x < left + width; ++x) screen[y * screen_width + x] = colour;
  }
}

// A picture where neighbouring pixels differ, so that the rectangle of a
// change is seen exactly.
Screen pattern() {
  Screen screen(screen_width * screen_height);
  for (int y = 0; y < screen_height; ++y) {
    for (int x = 0; x < screen_width; ++x) screen[y * screen_width + x] = static_cast<std::uint8_t>((x * 7 + y * 3) % 16);
  }
  return screen;
}

TEST(ScreenGif, EachFrameDrawnOverTheLastShowsItsScreenAndHoldsOnlyWhatChanged) {
  struct Frame {
    Screen screen;
    int delay_cs;
    int left, top, width, height;  // the rectangle expected in the file
    bool transparent;              // whether unchanged pixels can be left out
  };
  std::vector<Frame> frames;
  Screen screen = pattern();
  screen[5] |= 0xf0;  // only the low four bits count
  frames.push_back({screen, 10, 0, 0, 640, 480, false});
  paint(screen, 100, 50, 40, 10, 15);
  screen[200 * screen_width + 300] ^= 1;
  frames.push_back({screen, 10, 100, 50, 201, 151, true});
  for (std::uint8_t& pixel : screen) pixel |= 0x30;  // nothing that counts changes: one pixel
  frames.push_back({screen, 0, 0, 0, 1, 1, true});
  screen[0] = 9;
  screen[screen_width * screen_height - 1] = 9;
  frames.push_back({screen, 10, 0, 0, 640, 480, true});
  for (std::uint8_t& pixel : screen) pixel = static_cast<std::uint8_t>((pixel + 1) & 15);  // every colour changes
  frames.push_back({screen, 10, 0, 0, 640, 480, false});
  screen[screen_width - 1] ^= 4;
  frames.push_back({screen, 300, 639, 0, 1, 1, true});

  OutputFolder folder("screen_gif");
  const std::string path = (folder.path() / "orbit.gif").string();
  ScreenGifWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, error)) << error;
  for (const Frame& frame : frames) ASSERT_TRUE(writer.add_frame(frame.screen.data(), frame.delay_cs, error)) << error;
  EXPECT_EQ(writer.frame_count(), 6);
  ASSERT_TRUE(writer.finish(error)) << error;
  EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});

  const GifAnimation gif = read_gif_animation(path);
  ASSERT_EQ(gif.error, "");
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  ASSERT_EQ(gif.palette.size(), 16u);
  for (int c = 0; c < 16; ++c) {
    EXPECT_EQ(gif.palette[c].red, vga_palette[c].red) << "colour " << c;
    EXPECT_EQ(gif.palette[c].green, vga_palette[c].green) << "colour " << c;
    EXPECT_EQ(gif.palette[c].blue, vga_palette[c].blue) << "colour " << c;
  }
  EXPECT_TRUE(gif.loops_forever);
  ASSERT_EQ(gif.frames.size(), frames.size());
  for (std::size_t i = 0; i < frames.size(); ++i) {
    SCOPED_TRACE("frame " + std::to_string(i));
    const GifFrame& got = gif.frames[i];
    const Frame& want = frames[i];
    EXPECT_EQ(got.delay_cs, want.delay_cs);
    EXPECT_EQ(got.disposal, DISPOSE_DO_NOT);
    EXPECT_EQ(got.transparent != NO_TRANSPARENT_COLOR, want.transparent);
    EXPECT_EQ((std::vector<int>{got.left, got.top, got.width, got.height}),
              (std::vector<int>{want.left, want.top, want.width, want.height}));
    EXPECT_TRUE(got.screen == masked(want.screen));
  }
}

TEST(ScreenGif, AFailureSaysWhyAndLeavesNothing) {
  OutputFolder folder("screen_gif_failure");
  const Screen screen = pattern();
  ScreenGifWriter writer;
  std::string error;

  EXPECT_FALSE(writer.open(folder.path().string(), error));
  EXPECT_EQ(error, "cannot write " + folder.path().string() + ": it is a folder");
  EXPECT_FALSE(writer.open((folder.path() / "missing" / "x.gif").string(), error));
  EXPECT_EQ(error, "cannot write " + (folder.path() / "missing" / "x.gif").string() + ": No such file or directory");

  // A device that takes nothing: the error may show at a frame or at the end.
  ASSERT_TRUE(writer.open("/dev/full", error)) << error;
  bool written = true;
  for (int i = 0; i < 3 && written; ++i) written = writer.add_frame(screen.data(), 10, error);
  if (written) written = writer.finish(error);
  EXPECT_FALSE(written);
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
  EXPECT_FALSE(writer.add_frame(screen.data(), 10, error));
  EXPECT_EQ(error, "the animation is not open");

  // Given up, by a bad delay, with no frame, or by going out of scope: the
  // old file stays and no temporary is left.
  const fs::path path = folder.path() / "orbit.gif";
  write_file(path, "the old animation");
  ASSERT_TRUE(writer.open(path.string(), error)) << error;
  EXPECT_FALSE(writer.add_frame(screen.data(), 65536, error));
  EXPECT_EQ(error, "cannot write " + path.string() + ": a frame's delay must be 0 to 65535 hundredths of a second, not 65536");
  ASSERT_TRUE(writer.open(path.string(), error)) << error;
  EXPECT_FALSE(writer.finish(error));
  EXPECT_EQ(error, "cannot write " + path.string() + ": an animation needs one frame at least");
  {
    ScreenGifWriter dropped;
    ASSERT_TRUE(dropped.open(path.string(), error)) << error;
    ASSERT_TRUE(dropped.add_frame(screen.data(), 10, error)) << error;
    EXPECT_EQ(folder.temporaries().size(), 1u);
  }
  EXPECT_EQ(read_file(path), "the old animation");
  EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
}

// A drawing run as the render tool would animate it: 100 frames of 1000
// points each, the last one held for three seconds.
std::uintmax_t animation_bytes(const fs::path& path, double degrees, bool link) {
  SimPlatform sim;
  HeadlessDrawing drawing(sim, {.increment_degrees = degrees, .link = link});
  ScreenGifWriter writer;
  std::string error;
  EXPECT_TRUE(writer.open(path.string(), error)) << error;
  for (int frame = 0; frame < 100; ++frame) {
    drawing.draw_to(1000 * (frame + 1));
    EXPECT_TRUE(writer.add_frame(sim.pixels(), frame == 99 ? 300 : 10, error)) << error;
  }
  EXPECT_TRUE(writer.finish(error)) << error;
  const GifAnimation gif = read_gif_animation(path.string());
  EXPECT_EQ(gif.error, "");
  EXPECT_EQ(gif.frames.size(), 100u);
  if (!gif.frames.empty()) {
    EXPECT_TRUE(gif.frames.back().screen == Screen(sim.pixels(), sim.pixels() + screen_width * screen_height));
  }
  return fs::file_size(path);
}

// About 0.2 MB each today; without the transparent "as before" pixels it
// would be 1.9 MB, which the limit also catches.
TEST(ScreenGif, AHundredThousandPointRunTakesAFewMegabytesAtMost) {
  OutputFolder folder("screen_gif_size");
  for (const bool link : {false, true}) {
    const std::uintmax_t bytes = animation_bytes(folder.path() / "run.gif", 1, link);
    EXPECT_LE(bytes, 1u << 20) << (link ? "with lines" : "with dots");
  }
}

// Any picture, not only the screen: a small one changed in its last column.
TEST(ScreenGif, APictureOfAnySizeReadsBackFrameByFrame) {
  OutputFolder folder("screen_gif_size");
  const std::string path = (folder.path() / "small.gif").string();
  Screen picture(7 * 5);
  for (std::size_t i = 0; i < picture.size(); ++i) picture[i] = static_cast<std::uint8_t>(i % 16);
  ScreenGifWriter writer;
  std::string error;
  ASSERT_TRUE(writer.open(path, 7, 5, error)) << error;
  ASSERT_TRUE(writer.add_frame(picture.data(), 10, error)) << error;
  const Screen first = picture;
  picture[4 * 7 + 6] = 15;
  ASSERT_TRUE(writer.add_frame(picture.data(), 300, error)) << error;
  ASSERT_TRUE(writer.finish(error)) << error;
  const GifAnimation read = read_gif_animation(path);
  ASSERT_EQ(read.error, "");
  EXPECT_EQ(read.width, 7);
  EXPECT_EQ(read.height, 5);
  ASSERT_EQ(read.frames.size(), 2u);
  EXPECT_EQ(read.frames[0].screen, first);
  EXPECT_EQ(read.frames[1].screen, picture);
  EXPECT_EQ(read.frames[1].left, 6);
  EXPECT_EQ(read.frames[1].top, 4);
  for (const auto& [width, height] : {std::pair{0, 5}, {7, 0}, {65536, 1}}) {
    EXPECT_FALSE(writer.open(path + "-no", width, height, error));
    EXPECT_EQ(error, "cannot write " + path + "-no: a GIF is 1 to 65535 pixels a side");
  }
}

}  // namespace
}  // namespace orbitweave
