// Reads an animated GIF back for the tests with giflib: the screens a viewer
// shows, frame by frame, and what each frame says about itself.
//
//   const GifAnimation gif = read_gif_animation(path);
//   if (!gif.error.empty()) FAIL() << gif.error;
//   gif.frames[i].screen;  gif.frames[i].delay_cs;  gif.loops_forever;
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "base/vga_palette.h"

namespace orbitweave {

struct GifFrame {
  int left = 0, top = 0, width = 0, height = 0;  // the rectangle it stores
  // -1 here and in `disposal` means that the frame has no graphics control block, which differs
  // from a stored value of 0.
  int delay_cs = -1;
  int disposal = -1;
  int transparent = NO_TRANSPARENT_COLOR;
  std::vector<std::uint8_t> screen;  // every frame so far drawn over the one before
};

struct GifAnimation {
  std::string error;  // empty when read
  int width = 0, height = 0;
  std::vector<Rgb> palette;
  bool loops_forever = false;  // a NETSCAPE2.0 extension with a loop count of 0
  std::vector<GifFrame> frames;
};

namespace gif_file_detail {

inline bool is_loop_forever(const SavedImage& image) {
  // The loop count is in the block after the name, so blocks are looked at in pairs and the last
  // one has no partner. The three data bytes are a 1 and then the count, low byte first: 1, 0, 0
  // means for ever, while 1, 5, 0 would mean 5.
  for (int i = 0; i + 1 < image.ExtensionBlockCount; ++i) {
    const ExtensionBlock& name = image.ExtensionBlocks[i];
    const ExtensionBlock& data = image.ExtensionBlocks[i + 1];
    if (name.Function == APPLICATION_EXT_FUNC_CODE && name.ByteCount == 11 &&
        std::memcmp(name.Bytes, "NETSCAPE2.0", 11) == 0 && data.Function == CONTINUE_EXT_FUNC_CODE &&
        data.ByteCount == 3 && data.Bytes[0] == 1 && data.Bytes[1] == 0 && data.Bytes[2] == 0) {
      return true;
    }
  }
  return false;
}

inline void read(GifFileType* gif, GifAnimation& out) {
  out.width = gif->SWidth;
  out.height = gif->SHeight;
  if (gif->SColorMap != nullptr) {
    for (int i = 0; i < gif->SColorMap->ColorCount; ++i) {
      const GifColorType& c = gif->SColorMap->Colors[i];
      out.palette.push_back({c.Red, c.Green, c.Blue});
    }
  }
  std::vector<std::uint8_t> screen(static_cast<std::size_t>(out.width) * out.height, gif->SBackGroundColor);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    if (i == 0) out.loops_forever = is_loop_forever(image);
    GifFrame frame;
    frame.left = image.ImageDesc.Left;
    frame.top = image.ImageDesc.Top;
    frame.width = image.ImageDesc.Width;
    frame.height = image.ImageDesc.Height;
    GraphicsControlBlock control{};
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      frame.delay_cs = control.DelayTime;
      frame.disposal = control.DisposalMode;
      frame.transparent = control.TransparentColor;
    }
    if (frame.left + frame.width > out.width || frame.top + frame.height > out.height) {
      out.error = "frame " + std::to_string(i) + " lies outside the screen";
      return;
    }
    // By pointers: the fuzz harness builds this without its checks, and a
    // call to operator[] per pixel would then not be inlined.
    std::uint8_t* const into = screen.data();
    for (int y = 0; y < frame.height; ++y) {
      const GifByteType* from = image.RasterBits + static_cast<std::size_t>(y) * frame.width;
      std::uint8_t* row = into + static_cast<std::size_t>(frame.top + y) * out.width + frame.left;
      for (int x = 0; x < frame.width; ++x) {
        if (from[x] != frame.transparent) row[x] = from[x];
      }
    }
    frame.screen = screen;
    out.frames.push_back(std::move(frame));
  }
}

}  // namespace gif_file_detail

inline GifAnimation read_gif_animation(const std::string& path) {
  GifAnimation out;
  int code = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &code);
  if (gif == nullptr) {
    out.error = "cannot open " + path + ": " + GifErrorString(code);
    return out;
  }
  if (DGifSlurp(gif) == GIF_ERROR) {
    out.error = "not a readable GIF: " + path + ": " + GifErrorString(gif->Error);
  } else {
    gif_file_detail::read(gif, out);
  }
  // Reached after success and failure alike. The animation holds copies, so it outlives giflib's
  // data, which is freed here.
  DGifCloseFile(gif, &code);
  return out;
}

}  // namespace orbitweave
