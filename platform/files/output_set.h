// The outputs of one run, put in place all together or not at all, so that
// the status a stopped run ends with is true of the files it leaves.
//
//   FileOutput png, svg;
//   OutputSet outputs;
//   outputs.add(png);  outputs.add(svg);       // before their commits
//   ... encode each, and commit it: written, synced, waiting beside its target ...
//   switch (outputs.place_all(error)) {
//     case Placing::done: return 0;
//     case Placing::stopped: return stop_status();     // none in place, no temporary left
//     case Placing::failed: return fail(error);
//   }
//
// place_all settles the stop once (settle_stop in stop_signals.h), before the
// first rename: a stop that came before it gives every output up; one that
// comes after it is too late, and every output goes in place.
#pragma once

#include <string>
#include <vector>

#include "platform/files/file_output.h"

namespace orbitweave {

enum class Placing { done, stopped, failed };

class OutputSet {
 public:
  // Defers the output's placing (FileOutput::defer_placing); it must live
  // until place_all.
  void add(FileOutput& output);

  // `failed`: a rename failed, with its message; the outputs after it are
  // given up (those before it stay in place).
  Placing place_all(std::string& error);

 private:
  std::vector<FileOutput*> outputs_;
};

}  // namespace orbitweave
