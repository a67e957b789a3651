// In which sample of an audio stream each time unit starts, so that the
// audio callback can count units sample-accurately.
//
//   UnitSchedule schedule(48000, first_sample, periods_to_first_unit);
//   std::uint64_t s = schedule.unit_start(k);   // sample in which unit k starts
//
// Time is kept as an exact count of reference-clock periods: unit k starts
// `periods_to_first_unit + k * periods_per_unit` periods after `first_sample`,
// in the sample nearest to that instant. Nothing is accumulated, so no tune
// drifts however long it plays.
#pragma once

#include <cstdint>

namespace orbitweave {

class UnitSchedule {
 public:
  UnitSchedule() = default;
  UnitSchedule(std::uint32_t sample_rate, std::uint64_t first_sample, std::uint32_t periods_to_first_unit);

  std::uint64_t unit_start(std::uint64_t unit) const;

 private:
  std::uint64_t first_sample_ = 0;
  std::uint64_t offset_ = 0;          // periods_to_first_unit * rate, plus half a sample for rounding
  std::uint64_t whole_per_unit_ = 0;  // periods_per_unit * rate, split by the reference clock
  std::uint64_t rest_per_unit_ = 0;
};

}  // namespace orbitweave
