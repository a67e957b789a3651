#include "platform/sound/unit_schedule.h"

#include "platform/platform.h"

namespace orbitweave {

UnitSchedule::UnitSchedule(std::uint32_t sample_rate, std::uint64_t first_sample,
                           std::uint32_t periods_to_first_unit)
    : first_sample_(first_sample),
      offset_(std::uint64_t{periods_to_first_unit} * sample_rate + reference_clock_hz / 2),
      whole_per_unit_(std::uint64_t{periods_per_unit} * sample_rate / reference_clock_hz),
      rest_per_unit_(std::uint64_t{periods_per_unit} * sample_rate % reference_clock_hz) {}

std::uint64_t UnitSchedule::unit_start(std::uint64_t unit) const {
  // unit * periods_per_unit * rate / reference_clock_hz without overflow:
  // the whole part multiplies alone, the remainder stays below unit * 2^21.
  const std::uint64_t scaled = unit * rest_per_unit_ + offset_;
  return first_sample_ + unit * whole_per_unit_ + scaled / reference_clock_hz;
}

}  // namespace orbitweave
