#include "platform/files/screen_gif.h"

#include <gif_lib.h>

#include <algorithm>
#include <cstring>

#include "platform/platform.h"
#include "base/vga_palette.h"

namespace orbitweave {
namespace {

constexpr int max_delay_cs = 65535;  // the field's 16 bits

// Buffered: a failure shows later, at a flush or the commit, as the output's
// remembered error.
int write_to_output(GifFileType* gif, const GifByteType* bytes, int length) {
  return static_cast<FileOutput*>(gif->UserData)->write(bytes, static_cast<std::size_t>(length)) ? length : 0;
}

// What a frame after the first must store: the smallest rectangle holding
// every pixel that differs from the frame before (the top left pixel when none
// does), and which colours those pixels have.
struct Change {
  int left = 0, top = 0, width = 1, height = 1;
  std::uint16_t colours = 0;  // bit c: some changed pixel has colour c
};

Change find_change(const std::uint8_t* pixels, const std::vector<std::uint8_t>& previous, int width, int height) {
  Change change;
  int left = width, right = -1, top = -1, bottom = -1;
  for (int y = 0; y < height; ++y) {
    const std::uint8_t* now = pixels + static_cast<std::size_t>(y) * width;
    const std::uint8_t* before = previous.data() + static_cast<std::size_t>(y) * width;
    // Most rows of a frame are as they were, byte for byte.
    if (std::memcmp(now, before, static_cast<std::size_t>(width)) == 0) continue;
    int first = 0;
    while (first < width && (now[first] & 15) == before[first]) ++first;
    if (first == width) continue;
    int last = width - 1;
    while ((now[last] & 15) == before[last]) --last;
    for (int x = first; x <= last; ++x) {
      if ((now[x] & 15) != before[x]) change.colours |= static_cast<std::uint16_t>(1u << (now[x] & 15));
    }
    if (top < 0) top = y;
    bottom = y;
    left = std::min(left, first);
    right = std::max(right, last);
  }
  if (top >= 0) {
    change.left = left;
    change.top = top;
    change.width = right - left + 1;
    change.height = bottom - top + 1;
  }
  return change;
}

// A colour that no changed pixel has can stand for "as before": the pixels
// of the rectangle that did not change become long runs of it, which the
// compression all but removes (a tenth of the size for a drawing run). With
// all sixteen colours changing, every pixel is stored as it is.
int unused_colour(std::uint16_t colours) {
  for (int c = 0; c < 16; ++c) {
    if ((colours & (1u << c)) == 0) return c;
  }
  return NO_TRANSPARENT_COLOR;
}

}  // namespace

ScreenGifWriter::~ScreenGifWriter() { abandon(); }

bool ScreenGifWriter::open(const std::string& path, std::string& error) {
  return open(path, screen_width, screen_height, error);
}

bool ScreenGifWriter::open(const std::string& path, int width, int height, std::string& error) {
  abandon();
  if (width < 1 || height < 1 || width > 65535 || height > 65535) {
    error = output_error(path, "a GIF is 1 to 65535 pixels a side");
    return false;
  }
  if (!out_.open(path, error)) return false;
  width_ = width;
  height_ = height;
  int code = 0;
  gif_ = EGifOpen(&out_, write_to_output, &code);
  if (gif_ == nullptr) return fail(GifErrorString(code), error);
  EGifSetGifVersion(gif_, true);

  GifColorType colours[16];
  for (int i = 0; i < 16; ++i) colours[i] = {vga_palette[i].red, vga_palette[i].green, vga_palette[i].blue};
  ColorMapObject* map = GifMakeMapObject(16, colours);
  if (map == nullptr) return fail("out of memory", error);
  const int described = EGifPutScreenDesc(gif_, width_, height_, 8, 0, map);
  GifFreeMapObject(map);  // the screen keeps its own copy
  if (described == GIF_ERROR) return fail(GifErrorString(gif_->Error), error);

  // The application extension that viewers read as "loop, 0 = forever".
  static const GifByteType application[] = {'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0'};
  static const GifByteType loop_forever[] = {1, 0, 0};
  if (EGifPutExtensionLeader(gif_, APPLICATION_EXT_FUNC_CODE) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof application, application) == GIF_ERROR ||
      EGifPutExtensionBlock(gif_, sizeof loop_forever, loop_forever) == GIF_ERROR ||
      EGifPutExtensionTrailer(gif_) == GIF_ERROR) {
    return fail(GifErrorString(gif_->Error), error);
  }
  previous_.assign(static_cast<std::size_t>(width_) * height_, 0);
  row_.resize(static_cast<std::size_t>(width_));
  frames_ = 0;
  return true;
}

bool ScreenGifWriter::add_frame(const std::uint8_t* pixels, int delay_cs, std::string& error) {
  if (gif_ == nullptr) return not_open(error);
  if (delay_cs < 0 || delay_cs > max_delay_cs) {
    return fail("a frame's delay must be 0 to 65535 hundredths of a second, not " + std::to_string(delay_cs), error);
  }
  const Change area =
      frames_ == 0 ? Change{0, 0, width_, height_, 0xffff} : find_change(pixels, previous_, width_, height_);
  const int as_before = frames_ == 0 ? NO_TRANSPARENT_COLOR : unused_colour(area.colours);

  // Drawn over the frame before, which stays: so a frame need only hold
  // what changed.
  GraphicsControlBlock control{};
  control.DisposalMode = DISPOSE_DO_NOT;
  control.UserInputFlag = false;
  control.DelayTime = delay_cs;
  control.TransparentColor = as_before;
  GifByteType extension[4];
  const std::size_t extension_length = EGifGCBToExtension(&control, extension);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(extension_length), extension) == GIF_ERROR ||
      EGifPutImageDesc(gif_, area.left, area.top, area.width, area.height, false, nullptr) == GIF_ERROR) {
    return fail(GifErrorString(gif_->Error), error);
  }
  // The screen kept for the next frame changes only inside the rectangle;
  // it is brought up to date row by row as the rows are stored.
  std::uint8_t* const row = row_.data();
  for (int y = area.top; y < area.top + area.height; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * width_ + area.left;
    const std::uint8_t* line = pixels + at;
    std::uint8_t* before = previous_.data() + at;
    if (as_before == NO_TRANSPARENT_COLOR) {
      for (int x = 0; x < area.width; ++x) row[x] = line[x] & 15;
    } else {
      const auto mark = static_cast<std::uint8_t>(as_before);
      for (int x = 0; x < area.width; ++x) {
        const std::uint8_t colour = line[x] & 15;
        row[x] = colour == before[x] ? mark : colour;
      }
    }
    if (as_before == NO_TRANSPARENT_COLOR) {
      std::memcpy(before, row, static_cast<std::size_t>(area.width));
    } else {
      for (int x = 0; x < area.width; ++x) before[x] = line[x] & 15;
    }
    if (EGifPutLine(gif_, row, area.width) == GIF_ERROR) return fail(GifErrorString(gif_->Error), error);
  }
  if (out_.failed()) return fail(out_.write_error(), error);
  ++frames_;
  return true;
}

bool ScreenGifWriter::finish(std::string& error) {
  if (gif_ == nullptr) return not_open(error);
  if (frames_ == 0) return fail("an animation needs one frame at least", error);
  int code = 0;
  const int closed = EGifCloseFile(gif_, &code);  // frees it whatever the outcome
  gif_ = nullptr;
  if (closed == GIF_ERROR) return fail(GifErrorString(code), error);
  if (!out_.commit(error)) {
    abandon();
    return false;
  }
  previous_ = {};
  return true;
}

void ScreenGifWriter::abandon() {
  close_gif();
  out_.abandon();
  previous_ = {};
  frames_ = 0;
}

void ScreenGifWriter::close_gif() {
  if (gif_ == nullptr) return;
  EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
}

bool ScreenGifWriter::not_open(std::string& error) {
  error = "the animation is not open";
  return false;
}

// The output's own error tells more than giflib's "write failed".
bool ScreenGifWriter::fail(const std::string& reason, std::string& error) {
  const std::string path = out_.path();
  error = out_.failed() ? out_.write_error() : output_error(path, reason);
  abandon();
  return false;
}

}  // namespace orbitweave
