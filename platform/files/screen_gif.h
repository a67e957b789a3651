// The screen as an animated GIF: 640 x 480 (or any picture of colour
// numbers, up to 65535 a side), the 16 VGA colours, looping forever, one
// frame per call with its own delay.
//
//   ScreenGifWriter gif;
//   std::string error;
//   if (!gif.open("orbit.gif", error)) return fail(error);
//   for (...) if (!gif.add_frame(platform.pixels(), 10, error)) return fail(error);
//   if (!gif.finish(error)) return fail(error);   // written, synced, renamed
//
// Each frame after the first holds only the rectangle that changed since the
// one before (a single pixel when nothing did) and is drawn over it; inside
// it, a colour that no changed pixel has marks the unchanged ones as
// transparent, which compresses to almost nothing. The file
// is written as FileOutput writes; an animation not finished leaves nothing.
// Only the previous screen is kept, however many frames there are. A call
// that fails gives the whole animation up.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/file_output.h"

struct GifFileType;

namespace orbitweave {

class ScreenGifWriter {
 public:
  ScreenGifWriter() = default;
  ~ScreenGifWriter();  // abandons an animation not finished
  ScreenGifWriter(const ScreenGifWriter&) = delete;
  ScreenGifWriter& operator=(const ScreenGifWriter&) = delete;

  bool open(const std::string& path, std::string& error);
  bool open(const std::string& path, int width, int height, std::string& error);

  // `pixels`: width * height colour numbers, row after row (low four bits
  // used); `delay_cs`: how long the frame shows, in 1/100 s, 0 to 65535.
  bool add_frame(const std::uint8_t* pixels, int delay_cs, std::string& error);

  // Ends the file and puts it in place; an animation needs one frame at least.
  bool finish(std::string& error);

  // Gives the animation up and removes its temporary file.
  void abandon();

  int frame_count() const { return frames_; }
  // The file it writes, to be put in place with others (output_set.h).
  FileOutput& output() { return out_; }

 private:
  bool fail(const std::string& reason, std::string& error);
  static bool not_open(std::string& error);
  void close_gif();

  FileOutput out_;
  GifFileType* gif_ = nullptr;
  int width_ = 0, height_ = 0;
  std::vector<std::uint8_t> previous_;  // the screen as the last frame left it
  std::vector<std::uint8_t> row_;
  int frames_ = 0;
};

}  // namespace orbitweave
