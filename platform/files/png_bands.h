// A large PNG picture deflated on several threads at once: the rows are cut
// into bands of a fixed height (set by the picture alone), each band is
// filtered and deflated on its own, and the bands' streams are joined into
// one zlib stream (every band but the last ends with a sync flush; the
// Adler-32 is combined from the bands'), written as IDAT chunks in order.
// So the file is the same bytes whatever the number of jobs.
//
//   const PngBands picture{.width = 3840, .height = 2160, .pixels = PngPixels::rgb8};
//   const bool written = write_banded_png(out, picture, jobs,
//       [&](std::uint32_t first_row, std::uint32_t rows, std::uint8_t* bytes) {
//         ... rows x picture.row_bytes() bytes of pixels, from first_row on ...
//         return true;                       // false gives the file up
//       },
//       [&] { return !stop_requested(); },   // on this thread, every few ms
//       error);
//   if (written) out.commit(error); else out.abandon();
//
// The source is called on the jobs' threads, for several bands at once (each
// band once, roughly top to bottom; it may wait until its rows are ready);
// it must fill only the bytes it is given. A stop seen by keep_going, or a
// source that gives up, ends the encoding within a band's time: false with
// an empty error. Memory that runs out: false with the reason. A job that
// cannot start leaves its bands to the others (or to the calling thread).
// The caller commits or abandons the output.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "platform/files/file_output.h"

namespace orbitweave {

enum class PngPixels : std::uint8_t {
  palette4,  // two colour numbers a byte, the 16 VGA colours, high half first
  rgb8,      // red, green, blue a byte each
};

struct PngBands {
  std::uint32_t width = 0, height = 0;  // 1 to a million each
  PngPixels pixels = PngPixels::rgb8;
  bool run_length = false;  // zlib's Z_RLE: pictures of long runs of one colour
  int level = 6;            // zlib's 1 to 9

  std::size_t row_bytes() const {
    return pixels == PngPixels::rgb8 ? std::size_t{width} * 3 : (std::size_t{width} + 1) / 2;
  }
};

using PngBandSource = std::function<bool(std::uint32_t first_row, std::uint32_t rows, std::uint8_t* bytes)>;

bool write_banded_png(FileOutput& out, const PngBands& picture, unsigned jobs, const PngBandSource& source,
                      const std::function<bool()>& keep_going, std::string& error);

}  // namespace orbitweave
