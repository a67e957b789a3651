/*
 * Keeps pointers to outputs it does not own, then renames their committed temporaries in the order
 * added.
 */
#include "platform/files/output_set.h"

#include "platform/files/stop_signals.h"

namespace orbitweave {

void OutputSet::add(FileOutput& output) {
  output.defer_placing();
  outputs_.push_back(&output);
}

Placing OutputSet::place_all(std::string& error) {
  if (settle_stop()) {
    for (FileOutput* output : outputs_) output->abandon();
    return Placing::stopped;
  }
  for (std::size_t i = 0; i < outputs_.size(); ++i) {
    if (outputs_[i]->place(error)) continue;
    // The failed place has already cleaned up output i: of three with i = 1, only output 2 is
    // abandoned.
    for (std::size_t j = i + 1; j < outputs_.size(); ++j) outputs_[j]->abandon();
    return Placing::failed;
  }
  return Placing::done;
}

}  // namespace orbitweave
