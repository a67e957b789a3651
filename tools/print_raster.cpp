#include "tools/print_raster.h"

#include "tools/print_raster_blend.h"

#include <sys/mman.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <new>
#include <system_error>
#include <thread>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace orbitweave {
namespace {

// Slices a pixel is cut into where a dot's edge crosses it.
constexpr int edge_slices = 64;
// The stamps of one dot size together stay within this many bytes; larger
// dots take a coarser grid of offsets, which their size hides.
constexpr std::size_t max_stamp_bytes = std::size_t{16} << 20;

// One row of a stamp over the coverage, P bytes at once (its padding is 0,
// which leaves a byte as it was), in 16-bit lanes: SSE2 on x86-64, where
// every processor has it, else plain code that gives the same bytes.
template <int P>
[[gnu::always_inline]] inline void blend_stamp_row(std::uint8_t* __restrict row, const std::uint8_t* __restrict alpha) {
#if defined(__SSE2__)
  if constexpr (P % 16 == 0) {
    const __m128i zero = _mm_setzero_si128(), full = _mm_set1_epi16(255), half = _mm_set1_epi16(128);
    for (int j = 0; j < P; j += 16) {
      const __m128i c = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + j));
      const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(alpha + j));
      const auto lanes = [&](__m128i c16, __m128i a16) {
        const __m128i v = _mm_add_epi16(_mm_mullo_epi16(a16, _mm_sub_epi16(full, c16)), half);
        return _mm_add_epi16(c16, _mm_srli_epi16(_mm_add_epi16(v, _mm_srli_epi16(v, 8)), 8));
      };
      const __m128i low = lanes(_mm_unpacklo_epi8(c, zero), _mm_unpacklo_epi8(a, zero));
      const __m128i high = lanes(_mm_unpackhi_epi8(c, zero), _mm_unpackhi_epi8(a, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(row + j), _mm_packus_epi16(low, high));
    }
    return;
  }
#endif
  for (int j = 0; j < P; ++j) {
    const auto c = static_cast<std::uint16_t>(row[j]);
    const auto v = static_cast<std::uint16_t>(alpha[j] * static_cast<std::uint16_t>(255 - c) + 128);
    row[j] = static_cast<std::uint8_t>(c + ((v + (v >> 8)) >> 8));
  }
}

inline int floor_div(int value, int by) { return value >= 0 ? value / by : -((-value + by - 1) / by); }

// The part of the square [x0, x0 + 1] x [y0, y0 + 1] inside the circle of
// radius r around the origin, 0 to 255.
std::uint8_t square_coverage(double x0, double y0, double r) {
  const double near_x = std::clamp(0.0, x0, x0 + 1), near_y = std::clamp(0.0, y0, y0 + 1);
  if (near_x * near_x + near_y * near_y >= r * r) return 0;
  const double far_x = std::max(std::abs(x0), std::abs(x0 + 1)), far_y = std::max(std::abs(y0), std::abs(y0 + 1));
  if (far_x * far_x + far_y * far_y <= r * r) return 255;
  // The chord of the circle in each slice, clipped to the square.
  double area = 0;
  for (int i = 0; i < edge_slices; ++i) {
    const double x = x0 + (i + 0.5) / edge_slices;
    if (x * x >= r * r) continue;
    const double half = std::sqrt(r * r - x * x);
    area += std::max(0.0, std::min(y0 + 1, half) - std::max(y0, -half));
  }
  return static_cast<std::uint8_t>(std::lround(std::clamp(area / edge_slices, 0.0, 1.0) * 255));
}

// Zero pages from the system, large ones where it has them: the jobs then
// fault in a few pages, not one every 4 KiB, each of which would hold the
// others up in the kernel.
std::uint8_t* map_zero_pages(std::size_t bytes) {
  void* memory = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (memory == MAP_FAILED) return nullptr;
  ::madvise(memory, bytes, MADV_HUGEPAGE);
  return static_cast<std::uint8_t*>(memory);
}

}  // namespace

PrintRaster::PrintRaster(const PrintGeometry& geometry, unsigned jobs)
    : geometry_(geometry),
      jobs_(std::clamp(jobs, 1u, static_cast<unsigned>(std::max(geometry.height, 1)))),
      width_(geometry.width),
      height_(geometry.height),
      coverage_bytes_(std::max<std::size_t>(
          static_cast<std::size_t>(geometry.width) * static_cast<std::size_t>(geometry.height), 1)),
      coverage_(map_zero_pages(coverage_bytes_), Free{coverage_bytes_}),
      slices_(std::min(jobs_, 16u)),
      // More helpers than processors would only queue up.
      pool_(std::min(jobs_, std::max(std::thread::hardware_concurrency(), 1u)) - 1) {
  if (!coverage_) throw std::bad_alloc();
  make_stamps();
  // Strips at least a dot high, so that a dot reaches into two at most;
  // bands of whole strips.
  strip_rows_ = std::max(16, stamps_.front().height);
  strips_ = static_cast<unsigned>((height_ + strip_rows_ - 1) / strip_rows_);
  bands_ = std::min(jobs_ == 1 ? 1 : jobs_ * bands_a_job, strips_);
  in_band_.resize(std::size_t{slices_} * bands_);
  in_strip_.resize(std::size_t{slices_} * strips_);
  band_of_row_.resize(static_cast<std::size_t>(height_));
  for (unsigned band = 0; band < bands_; ++band) {
    const auto [first, end] = band_rows(band);
    std::fill(band_of_row_.begin() + first, band_of_row_.begin() + end, static_cast<std::uint16_t>(band));
  }
}

std::pair<int, int> PrintRaster::band_rows(unsigned band) const {
  const auto first_strip = static_cast<int>(std::size_t{strips_} * band / bands_);
  const auto end_strip = static_cast<int>(std::size_t{strips_} * (band + 1) / bands_);
  return {first_strip * strip_rows_, std::min(height_, end_strip * strip_rows_)};
}

void PrintRaster::Free::operator()(std::uint8_t* bytes) const { ::munmap(bytes, size); }

void PrintRaster::make_stamps() {
  const double r = geometry_.dot_radius;
  const int reach = static_cast<int>(std::ceil(r)) + 1;
  const int side = 2 * reach + 1;
  const int stride = side <= 8 ? 8 : side <= 16 ? 16 : side <= 32 ? 32 : side;
  const std::size_t bytes = static_cast<std::size_t>(stride) * static_cast<std::size_t>(side);
  while (grid_ > 1 && bytes * static_cast<std::size_t>(grid_ * grid_) > max_stamp_bytes) grid_ /= 2;
  stamps_.resize(static_cast<std::size_t>(grid_ * grid_));
  for (int sy = 0; sy < grid_; ++sy) {
    for (int sx = 0; sx < grid_; ++sx) {
      Stamp& stamp = stamps_[static_cast<std::size_t>(sy * grid_ + sx)];
      const double cx = static_cast<double>(sx) / grid_, cy = static_cast<double>(sy) / grid_;
      stamp.left = stamp.top = -reach;
      stamp.width = stamp.height = side;
      stamp.stride = stride;
      stamp.alpha.assign(bytes, 0);
      stamp.span.assign(2 * static_cast<std::size_t>(side), 0);
      for (int i = 0; i < side; ++i) {
        int first = side, end = 0;
        for (int j = 0; j < side; ++j) {
          const std::uint8_t a = square_coverage(j - reach - cx, i - reach - cy, r);
          stamp.alpha[static_cast<std::size_t>(i * stride + j)] = a;
          if (a != 0) {
            first = std::min(first, j);
            end = j + 1;
          }
        }
        stamp.span[2 * static_cast<std::size_t>(i)] = static_cast<std::uint16_t>(std::min(first, end));
        stamp.span[2 * static_cast<std::size_t>(i) + 1] = static_cast<std::uint16_t>(end);
      }
    }
  }
}

void PrintRaster::set_start(double x, double y) {
  wait();
  line_waits_ = false;
  last_x_ = geometry_.x(x);
  last_y_ = geometry_.y(y);
}

PrintRaster::~PrintRaster() { wait(); }

void PrintRaster::wait() {
  if (drawing_.joinable()) drawing_.join();
}

void PrintRaster::add_points(const double* xy, std::size_t count, bool link) {
  wait();
  if (count == 0) return;
  link_ = link;
  if (link) {
    // The path's last line waits for the point after it, which decides
    // where its end gives way to the next line.
    lines_.clear();
    if (line_waits_) lines_.insert(lines_.end(), {waits_from_x_, waits_from_y_});
    lines_.insert(lines_.end(), {last_x_, last_y_});
    for (std::size_t i = 0; i < 2 * count; i += 2) {
      lines_.push_back(geometry_.x(xy[i]));
      lines_.push_back(geometry_.y(xy[i + 1]));
    }
    const std::size_t pairs = lines_.size() / 2;
    segments_ = pairs - 2;
    path_ends_ = false;
    line_waits_ = true;
    waits_from_x_ = lines_[2 * pairs - 4];
    waits_from_y_ = lines_[2 * pairs - 3];
  } else {
    xy_.assign(xy, xy + 2 * count);
  }
  last_x_ = geometry_.x(xy[2 * count - 2]);
  last_y_ = geometry_.y(xy[2 * count - 1]);
  draw_in_turn();
}

void PrintRaster::end_path() {
  wait();
  if (!line_waits_) return;
  lines_ = {waits_from_x_, waits_from_y_, last_x_, last_y_};
  segments_ = 1;
  path_ends_ = true;
  line_waits_ = false;
  draw_in_turn();
  wait();
}

void PrintRaster::draw_in_turn() {
  if (jobs_ == 1) {
    draw_piece();
    return;
  }
  try {
    drawing_ = std::thread([this] { draw_piece(); });
  } catch (const std::system_error&) {
    draw_piece();  // no job could start: here, then
  }
}

// The piece's points to the grid, and into the lists of the bands they
// reach, a slice of points a job; then the bands, each taking the slices'
// lists in turn, so in the points' order.
void PrintRaster::draw_piece() {
  const std::size_t count = link_ ? segments_ : xy_.size() / 2;
  pool_.run(slices_, [&](unsigned slice) { sort_slice(slice, count * slice / slices_, count * (slice + 1) / slices_); });
  pool_.run(bands_, [&](unsigned band) { draw_band(band); });
}

void PrintRaster::sort_slice(unsigned slice, std::size_t from, std::size_t to) {
  std::vector<std::uint32_t>* lists = &in_band_[std::size_t{slice} * bands_];
  const auto put = [&](std::size_t i, double top, double bottom) {
    if (bottom < 0 || top >= height_) return;
    const auto band_of = [this](double row) {
      return band_of_row_[static_cast<std::size_t>(std::clamp(row, 0.0, height_ - 1.0))];
    };
    const unsigned last = band_of(bottom);
    for (unsigned band = band_of(top); band <= last; ++band) lists[band].push_back(static_cast<std::uint32_t>(i));
  };
  if (link_) {
    for (unsigned band = 0; band < bands_; ++band) lists[band].clear();
    // Line i + 1 goes from pair i to pair i + 1.
    const double reach = geometry_.line_width / 2 + 1.5;
    for (std::size_t i = from; i < to; ++i) {
      const double before = lines_[2 * i + 1], y = lines_[2 * i + 3];
      put(i + 1, std::min(before, y) - reach, std::max(before, y) + reach);
    }
    return;
  }
  // Far outside the picture is as good as a little outside it.
  const auto on_grid = [this](double print) {
    const double steps = std::clamp(print, -1024.0, 65536.0) * grid_ + 0.5;
    return static_cast<std::int32_t>(static_cast<std::int64_t>(steps + 0x1p24) - (std::int64_t{1} << 24));
  };
  // Dots go by the strip of their top row, so that a strip's dots are
  // drawn together, in a part of the picture that stays in the cache.
  std::vector<GridDot>* strips = &in_strip_[std::size_t{slice} * strips_];
  for (unsigned strip = 0; strip < strips_; ++strip) strips[strip].clear();
  const Stamp& shape = stamps_.front();
  for (std::size_t i = from; i < to; ++i) {
    const GridDot dot{on_grid(geometry_.x(xy_[2 * i])), on_grid(geometry_.y(xy_[2 * i + 1]))};
    const int top = floor_div(dot.y, grid_) + shape.top;
    if (top >= height_ || top + shape.height <= 0) continue;
    strips[std::max(top, 0) / strip_rows_].push_back(dot);
  }
}

// A pixel of strip s takes the dots of strip s - 1 and then those of strip
// s, each in the points' order, whatever the bands: so the same bytes.
void PrintRaster::draw_band(unsigned band) {
  const auto [first, end] = band_rows(band);
  if (link_) {
    for (unsigned slice = 0; slice < slices_; ++slice) draw_lines(in_band_[std::size_t{slice} * bands_ + band], first, end);
    return;
  }
  const int first_strip = first / strip_rows_, end_strip = (end + strip_rows_ - 1) / strip_rows_;
  for (int strip = std::max(first_strip - 1, 0); strip < end_strip; ++strip) {
    for (unsigned slice = 0; slice < slices_; ++slice) {
      draw_dots(in_strip_[std::size_t{slice} * strips_ + static_cast<unsigned>(strip)], first, end);
    }
  }
}

void PrintRaster::draw_dots(const std::vector<GridDot>& dots, int first_row, int end_row) {
  const Stamp& shape = stamps_.front();
  for (const GridDot& dot : dots) {
    const std::int32_t at[2] = {dot.x, dot.y};
    const int iy = floor_div(at[1], grid_);
    const int top = iy + shape.top;
    if (top >= end_row || top + shape.height <= first_row) continue;
    const int ix = floor_div(at[0], grid_);
    const Stamp& stamp = stamps_[static_cast<std::size_t>((at[1] - iy * grid_) * grid_ + (at[0] - ix * grid_))];
    const int left = ix + stamp.left;
    const int row_from = std::max(first_row - top, 0), row_to = std::min(end_row - top, stamp.height);
    std::uint8_t* const corner = coverage_.get() + static_cast<std::ptrdiff_t>(top) * width_ + left;
    const std::uint8_t* const alphas = stamp.alpha.data();
    if (left >= 0 && left + stamp.stride <= width_ && stamp.stride <= 32) {
      switch (stamp.stride) {
        case 8:
          for (int r = row_from; r < row_to; ++r) blend_stamp_row<8>(corner + r * width_, alphas + r * 8);
          break;
        case 16:
          for (int r = row_from; r < row_to; ++r) blend_stamp_row<16>(corner + r * width_, alphas + r * 16);
          break;
        default:
          for (int r = row_from; r < row_to; ++r) blend_stamp_row<32>(corner + r * width_, alphas + r * 32);
          break;
      }
      continue;
    }
    for (int r = row_from; r < row_to; ++r) {
      const int from = std::max<int>(stamp.span[2 * static_cast<std::size_t>(r)], -left);
      const int to = std::min<int>(stamp.span[2 * static_cast<std::size_t>(r) + 1], width_ - left);
      std::uint8_t* row = coverage_.get() + static_cast<std::size_t>(top + r) * width_ + left;
      const std::uint8_t* alpha = stamp.alpha.data() + static_cast<std::size_t>(r) * stamp.stride;
      for (int j = from; j < to; ++j) row[j] = static_cast<std::uint8_t>(row[j] + div255(alpha[j] * (255u - row[j])));
    }
  }
}

void PrintRaster::blend_rows(int first_row, int rows, std::uint8_t* rgb, std::size_t stride, Rgb colour) const {
  for (int r = 0; r < rows; ++r) {
    const std::uint8_t* cover = coverage_.get() + static_cast<std::size_t>(first_row + r) * width_;
    std::uint8_t* pixel = rgb + static_cast<std::size_t>(r) * stride;
    for (int x = 0; x < width_; ++x, pixel += 3) {
      const unsigned a = cover[x];
      if (a == 0) continue;
      const auto mix = [a](std::uint8_t under, std::uint8_t over) {
        return static_cast<std::uint8_t>(div255(under * (255 - a) + over * a));
      };
      pixel[0] = mix(pixel[0], colour.red);
      pixel[1] = mix(pixel[1], colour.green);
      pixel[2] = mix(pixel[2], colour.blue);
    }
  }
}

}  // namespace orbitweave
