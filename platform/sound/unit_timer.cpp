/*
 * Renders a stretch and calls units_ran if units ran or the engine's running state changed
 * meanwhile.
 */
#include "platform/sound/unit_timer.h"

namespace orbitweave {

void run_engine(TimerCore& core, float* out, std::size_t count) {
  const bool was_running = core.engine->units_running();
  const std::uint64_t units = core.engine->render(out, count);
  if (units == 0 && was_running == core.engine->units_running()) return;
  core.units_ran(units);
}

}  // namespace orbitweave
