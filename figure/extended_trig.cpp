#include "figure/extended_trig.h"

#include <cmath>

#include "platform/program_stop.h"

namespace orbitweave {

void extended_sincos(double phase, long double& sine, long double& cosine) {
  // The x87's own domain ends at 2^63; beyond it (and for NaN or infinity) the
  // program stops instead of drawing nonsense.
  if (!(std::fabs(phase) < 0x1p63)) throw FatalError(error_illegal_request);
  sincosl(static_cast<long double>(phase), &sine, &cosine);
}

}  // namespace orbitweave
