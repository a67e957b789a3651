#include "flow/point_pacer.h"

#include <algorithm>

namespace orbitweave {
namespace {

constexpr std::uint64_t nanoseconds_per_second = 1'000'000'000;
constexpr int default_refresh_hz = 60;
constexpr int highest_refresh_hz = 1000;

template <class Wide>
Wide ceil_div(Wide a, Wide b) {
  return (a + b - 1) / b;
}

template <class Wide>
std::uint64_t saturated(Wide value) {
  return value > UINT64_MAX ? UINT64_MAX : static_cast<std::uint64_t>(value);
}

}  // namespace

PointPacer::PointPacer(std::uint32_t points_per_second, int refresh_hz, std::uint64_t start_ns)
    : points_per_second_(std::max<std::uint32_t>(points_per_second, 1)),
      refresh_hz_(refresh_hz < 1 ? default_refresh_hz : std::min(refresh_hz, highest_refresh_hz)),
      start_ns_(start_ns),
      batch_cap_(saturated(ceil_div(points_per_second_, refresh_hz_))) {
  // The first point is plotted at the start; the second falls due in frame
  // ceil(refresh_hz / N), which for rates below the refresh rate is later
  // than the next frame.
  next_frame_ = std::max<Count>(1, ceil_div(refresh_hz_, points_per_second_));
}

PointPacer::Count PointPacer::frame_at(std::uint64_t now_ns) const {
  if (now_ns <= start_ns_) return 0;
  return Count{now_ns - start_ns_} * refresh_hz_ / nanoseconds_per_second;
}

std::uint64_t PointPacer::take_batch(std::uint64_t now_ns) {
  const Count frame = frame_at(now_ns);
  if (frame < next_frame_) return 0;
  // Counting against the start, not frame by frame: what frame f allows
  // depends on f alone, so rounding never accumulates.
  const Count allowed = points_per_second_ * frame / refresh_hz_ + 1 - dropped_;
  const Count behind = allowed - taken_;
  const Count batch = std::min<Count>(behind, batch_cap_);
  const Count arrears = behind - batch;
  if (arrears > batch_cap_) dropped_ += arrears - batch_cap_;
  taken_ += batch;
  // Point k (counted from 0, dropped ones included) falls due in the first
  // frame f with N * f >= k * refresh_hz; never two batches in one frame.
  next_frame_ = std::max(frame + 1, ceil_div((taken_ + dropped_) * refresh_hz_, points_per_second_));
  return static_cast<std::uint64_t>(batch);
}

std::uint64_t PointPacer::next_deadline_ns() const {
  return saturated(start_ns_ + ceil_div(next_frame_ * nanoseconds_per_second, refresh_hz_));
}

std::uint64_t PointPacer::points_taken() const { return saturated(taken_); }

}  // namespace orbitweave
