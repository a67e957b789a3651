#include "platform/files/png_bands.h"

#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <new>
#include <system_error>
#include <thread>
#include <vector>

#include "base/thread_safety.h"
#include "base/vga_palette.h"

namespace orbitweave {
namespace {

// Raw bytes a band holds, about: enough for the deflater to find its
// matches, small enough that a stop is seen within a few milliseconds.
constexpr std::size_t band_bytes = 256 * 1024;
constexpr auto look_interval = std::chrono::milliseconds(10);

void put_u32(std::uint8_t* at, std::uint32_t value) {
  at[0] = static_cast<std::uint8_t>(value >> 24);
  at[1] = static_cast<std::uint8_t>(value >> 16);
  at[2] = static_cast<std::uint8_t>(value >> 8);
  at[3] = static_cast<std::uint8_t>(value);
}

// One chunk from its type and data in up to two parts.
void write_chunk(FileOutput& out, const char* type, const std::uint8_t* data, std::size_t size,
                 const std::uint8_t* more = nullptr, std::size_t more_size = 0) {
  std::uint8_t head[8];
  put_u32(head, static_cast<std::uint32_t>(size + more_size));
  std::memcpy(head + 4, type, 4);
  uLong crc = crc32(0, head + 4, 4);
  if (size != 0) crc = crc32(crc, data, static_cast<uInt>(size));
  if (more_size != 0) crc = crc32(crc, more, static_cast<uInt>(more_size));
  std::uint8_t tail[4];
  put_u32(tail, static_cast<std::uint32_t>(crc));
  out.write(head, sizeof head);
  if (size != 0) out.write(data, size);
  if (more_size != 0) out.write(more, more_size);
  out.write(tail, sizeof tail);
}

// The zlib stream's two-byte header: a 32 KiB window, the level's class.
void zlib_header(int level, std::uint8_t header[2]) {
  const int level_class = level <= 1 ? 0 : level <= 5 ? 1 : level == 6 ? 2 : 3;
  const unsigned cmf = 0x78;
  unsigned flg = static_cast<unsigned>(level_class) << 6;
  flg += 31 - (cmf * 256 + flg) % 31;
  header[0] = static_cast<std::uint8_t>(cmf);
  header[1] = static_cast<std::uint8_t>(flg);
}

struct Band {
  std::uint32_t first_row = 0, rows = 0;
  std::vector<std::uint8_t> deflated;
  uLong adler = 1;
  std::size_t raw_size = 0;
  bool done = false;
  bool given_up = false;  // by the source
  bool no_memory = false;
};

class Encoder {
 public:
  Encoder(const PngBands& picture, const PngBandSource& source) : picture_(picture), source_(source) {
    const std::size_t row = picture.row_bytes() + 1;
    rows_per_band_ = static_cast<std::uint32_t>(std::clamp<std::size_t>(band_bytes / row, 1, picture.height));
    const std::uint32_t count = (picture.height + rows_per_band_ - 1) / rows_per_band_;
    bands_.resize(count);
    for (std::uint32_t i = 0; i < count; ++i) {
      bands_[i].first_row = i * rows_per_band_;
      bands_[i].rows = std::min(rows_per_band_, picture.height - bands_[i].first_row);
    }
  }

  std::size_t band_count() const { return bands_.size(); }

  // The jobs take bands in order until none is left or a stop.
  // A job's buffers, kept from band to band: large ones come and go by
  // mapping memory, which costs every core a flush of its address cache.
  struct Scratch {
    std::vector<std::uint8_t> pixels, raw, deflated;
  };

  void work() {
    Scratch scratch;
    for (;;) {
      const std::size_t i = next_.fetch_add(1, std::memory_order_relaxed);
      if (i >= bands_.size() || stop_.load(std::memory_order_relaxed)) return;
      encode(i, scratch);
    }
  }

  // On the calling thread: band i encoded here when no job runs.
  void encode_here(std::size_t i) { encode(i, here_); }

  // Waits up to the interval for band i: true when it is done.
  bool wait_for(std::size_t i) EXCLUDES(mutex_) {
    Lock lock(mutex_);
    return changed_.wait_for(lock, look_interval, [&] { return bands_[i].done; });
  }
  Band& band(std::size_t i) { return bands_[i]; }
  void stop() { stop_ = true; }

 private:
  void encode(std::size_t i, Scratch& scratch) {
    Band& band = bands_[i];
    bool given_up = false, no_memory = false;
    try {
      given_up = !fill(band, scratch.pixels, scratch.raw);
      no_memory = !given_up && !deflate_band(band, scratch, i + 1 == bands_.size());
    } catch (const std::bad_alloc&) {
      no_memory = true;
    }
    Lock lock(mutex_);
    band.given_up = given_up;
    band.no_memory = no_memory;
    band.done = true;
    changed_.notify_all();
  }

  // The band's rows, each with its filter byte: none for colour numbers,
  // the left neighbour's difference for colours, which suits smooth edges.
  bool fill(Band& band, std::vector<std::uint8_t>& pixels, std::vector<std::uint8_t>& raw) {
    const std::size_t row = picture_.row_bytes();
    pixels.resize(row * band.rows);
    if (!source_(band.first_row, band.rows, pixels.data())) return false;
    raw.resize((row + 1) * band.rows);
    const bool rgb = picture_.pixels == PngPixels::rgb8;
    for (std::uint32_t r = 0; r < band.rows; ++r) {
      const std::uint8_t* from = pixels.data() + r * row;
      std::uint8_t* to = raw.data() + r * (row + 1);
      to[0] = rgb ? 1 : 0;
      if (!rgb) {
        std::memcpy(to + 1, from, row);
        continue;
      }
      std::memcpy(to + 1, from, std::min<std::size_t>(3, row));
      for (std::size_t x = 3; x < row; ++x) to[1 + x] = static_cast<std::uint8_t>(from[x] - from[x - 3]);
    }
    band.raw_size = raw.size();
    band.adler = adler32(1, raw.data(), static_cast<uInt>(raw.size()));
    return !stop_.load(std::memory_order_relaxed);
  }

  bool deflate_band(Band& band, Scratch& scratch, bool last) {
    z_stream z{};
    if (deflateInit2(&z, picture_.level, Z_DEFLATED, -15, 8, picture_.run_length ? Z_RLE : Z_DEFAULT_STRATEGY) !=
        Z_OK) {
      return false;
    }
    // deflateBound covers the finish; the sync flush's empty block needs a few more.
    std::vector<std::uint8_t>& out = scratch.deflated;
    out.resize(deflateBound(&z, scratch.raw.size()) + 16);
    z.next_in = scratch.raw.data();
    z.avail_in = static_cast<uInt>(scratch.raw.size());
    z.next_out = out.data();
    z.avail_out = static_cast<uInt>(out.size());
    const int status = deflate(&z, last ? Z_FINISH : Z_SYNC_FLUSH);
    const bool ok = (last ? status == Z_STREAM_END : status == Z_OK) && z.avail_in == 0;
    band.deflated.assign(out.data(), out.data() + (out.size() - z.avail_out));
    deflateEnd(&z);
    return ok;
  }

  const PngBands& picture_;
  const PngBandSource& source_;
  std::uint32_t rows_per_band_ = 1;
  std::vector<Band> bands_;
  std::atomic<std::size_t> next_{0};
  std::atomic<bool> stop_{false};
  Scratch here_;  // the calling thread's
  Mutex mutex_;  // guards every band's done and failed
  std::condition_variable_any changed_;
};

void write_header(FileOutput& out, const PngBands& picture) {
  static constexpr std::uint8_t signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  out.write(signature, sizeof signature);
  std::uint8_t ihdr[13];
  put_u32(ihdr, picture.width);
  put_u32(ihdr + 4, picture.height);
  const bool rgb = picture.pixels == PngPixels::rgb8;
  ihdr[8] = rgb ? 8 : 4;  // bits a sample
  ihdr[9] = rgb ? 2 : 3;  // truecolour, or palette
  ihdr[10] = ihdr[11] = ihdr[12] = 0;
  write_chunk(out, "IHDR", ihdr, sizeof ihdr);
  if (!rgb) {
    std::uint8_t plte[16 * 3];
    for (int i = 0; i < 16; ++i) {
      plte[3 * i] = vga_palette[i].red;
      plte[3 * i + 1] = vga_palette[i].green;
      plte[3 * i + 2] = vga_palette[i].blue;
    }
    write_chunk(out, "PLTE", plte, sizeof plte);
  }
}

}  // namespace

bool write_banded_png(FileOutput& out, const PngBands& picture, unsigned jobs, const PngBandSource& source,
                      const std::function<bool()>& keep_going, std::string& error) {
  error.clear();
  std::unique_ptr<Encoder> encoder;
  try {
    encoder = std::make_unique<Encoder>(picture, source);
  } catch (const std::bad_alloc&) {
    error = "cannot encode " + out.path() + ": out of memory";
    return false;
  }
  std::vector<std::thread> threads;
  const std::size_t wanted = std::min<std::size_t>(std::max(jobs, 1u), encoder->band_count());
  for (std::size_t job = 0; wanted > 1 && job < wanted; ++job) {
    try {
      threads.emplace_back([&encoder] { encoder->work(); });
    } catch (const std::system_error&) {
      break;  // the bands go to the jobs that did start
    }
  }
  bool going = true;
  bool failed = false, no_memory = false;
  std::uint8_t header[2];
  zlib_header(picture.level, header);
  uLong adler = 1;
  write_header(out, picture);
  for (std::size_t i = 0; i < encoder->band_count() && going && !failed; ++i) {
    if (threads.empty()) {
      encoder->encode_here(i);
      going = keep_going();
    } else {
      while (!encoder->wait_for(i)) {
        if (!(going = keep_going())) break;
      }
      if (!going) break;
    }
    Band& band = encoder->band(i);
    if (band.given_up || band.no_memory) {
      failed = true;
      no_memory = band.no_memory;
      break;
    }
    adler = adler32_combine(adler, band.adler, static_cast<z_off_t>(band.raw_size));
    std::uint8_t trailer[4];
    put_u32(trailer, static_cast<std::uint32_t>(adler));
    const bool first = i == 0, last = i + 1 == encoder->band_count();
    if (first) {
      std::vector<std::uint8_t> joined(header, header + 2);
      joined.insert(joined.end(), band.deflated.begin(), band.deflated.end());
      write_chunk(out, "IDAT", joined.data(), joined.size(), last ? trailer : nullptr, last ? 4 : 0);
    } else {
      write_chunk(out, "IDAT", band.deflated.data(), band.deflated.size(), last ? trailer : nullptr, last ? 4 : 0);
    }
    std::vector<std::uint8_t>().swap(band.deflated);
    if (going && !keep_going()) going = false;
  }
  encoder->stop();
  for (std::thread& thread : threads) thread.join();
  if (!going) return false;
  if (failed) {
    if (no_memory) error = "cannot encode " + out.path() + ": out of memory";
    return false;
  }
  write_chunk(out, "IEND", nullptr, 0);
  return true;
}

}  // namespace orbitweave
