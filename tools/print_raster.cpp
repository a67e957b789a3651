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

namespace orbitweave {
namespace {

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
      stamps_(geometry.dot_radius),
      slices_(std::min(jobs_, 16u)),
      // More helpers than processors would only queue up.
      pool_(std::min(jobs_, std::max(std::thread::hardware_concurrency(), 1u)) - 1) {
  if (!coverage_) throw std::bad_alloc();
  // Strips at least a dot high, so that a dot reaches into two at most;
  // bands of whole strips.
  strip_rows_ = std::max(16, stamps_.height());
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
  // Dots go by the strip of their top row, so that a strip's dots are
  // drawn together, in a part of the picture that stays in the cache.
  std::vector<DotStamps::Dot>* strips = &in_strip_[std::size_t{slice} * strips_];
  for (unsigned strip = 0; strip < strips_; ++strip) strips[strip].clear();
  const int dot_height = stamps_.height();
  for (std::size_t i = from; i < to; ++i) {
    const DotStamps::Dot dot{stamps_.on_grid(geometry_.x(xy_[2 * i])),
                             stamps_.on_grid(geometry_.y(xy_[2 * i + 1]))};
    const int top = stamps_.top_row(dot.y);
    if (top >= height_ || top + dot_height <= 0) continue;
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
      const std::vector<DotStamps::Dot>& dots = in_strip_[std::size_t{slice} * strips_ + static_cast<unsigned>(strip)];
      stamps_.draw(dots, coverage_.get(), width_, first, end);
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
