// The simulated machine holds the program to the unit tick's rules: what the
// timer shares with the program changes only with units held or from the
// timer itself, and a hold is released only once and never waited in.
#include <gtest/gtest.h>

#include "platform/platform.h"
#include "platform/sim/sim_platform.h"
#include "services/tune/note_queue.h"

namespace orbitweave {
namespace {

// A timer that sounds a tone at every unit and stops after three.
struct ThreeUnitBeeper final : UnitListener {
  explicit ThreeUnitBeeper(SimPlatform& sim) : sim(sim) {}
  void on_unit() override {
    sim.set_tone(1004);
    if (++units == 3) {
      sim.tone_off();
      sim.stop_units();
    }
  }
  SimPlatform& sim;
  int units = 0;
};

TEST(SimUnitHold, ToneCallsNeedUnitsHeldOrTheTimer) {
  SimPlatform sim;
  EXPECT_THROW(sim.set_tone(1004), SimulationFault);
  EXPECT_THROW(sim.tone_off(), SimulationFault);
  EXPECT_THROW(sim.stop_units(), SimulationFault);
  {
    UnitHold hold(sim);
    EXPECT_NO_THROW(sim.set_tone(1004));
    EXPECT_NO_THROW(sim.tone_off());
    EXPECT_NO_THROW(sim.stop_units());
  }
  EXPECT_THROW(sim.set_tone(1004), SimulationFault) << "after the hold's end";

  ThreeUnitBeeper beeper(sim);
  sim.start_units(beeper);
  while (sim.units_running()) ASSERT_NO_THROW(sim.wait_for_unit());
  EXPECT_EQ(beeper.units, 3) << "the timer itself needs no hold";
}

TEST(SimUnitHold, ReleaseWithoutHoldAndWaitingWhileHeldAreFaults) {
  SimPlatform sim;
  EXPECT_THROW(sim.release_units(), SimulationFault);
  ThreeUnitBeeper beeper(sim);
  sim.start_units(beeper);
  sim.hold_units();
  EXPECT_THROW(sim.wait_for_unit(), SimulationFault) << "the unit could never come";
  sim.release_units();
  EXPECT_NO_THROW(sim.wait_for_unit());
}

// The note queue switched off from the program side without a hold: the
// kind of slip that on a real machine races the timer once in a while.
TEST(SimUnitHold, NoteQueueTouchedWithoutAHoldIsCaught) {
  SimPlatform sim;
  NoteQueue queue(sim);
  bool starting = false;
  {
    UnitHold hold(sim);
    starting = queue.push({1004, 85, 12});
  }
  ASSERT_TRUE(starting);
  sim.start_units(queue);
  for (int i = 0; i < 40; ++i) sim.wait_for_unit();
  EXPECT_THROW(queue.switch_off(), SimulationFault);
  UnitHold hold(sim);
  EXPECT_NO_THROW(queue.switch_off());
}

}  // namespace
}  // namespace orbitweave
