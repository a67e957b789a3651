// One arm's phase, stepped exactly as advance_arms steps it, but many steps
// at a time: a block of phases for the point engine, or a jump of a billion
// steps for a thread that starts in the middle of a run.
//
//   PhaseSteps steps(increment_radians, figure.rate[arm], figure.phase[arm]);
//   steps.advance(256, phases);     // phases[i]: the phase after i + 1 steps
//   steps.advance(1000000000);      // the same steps, only the last phase kept
//   steps.phase();                  // bit for bit what advance_arms would hold
//
// The step is p -> p + s with s = increment x rate in extended precision,
// the sum rounded to extended and then to double. Within one binade of the
// phase, away from its ends, that moves every phase by the same number of
// units in the last place (the proof is at PhaseSteps::establish), so there
// a phase is the one before plus a constant, and k steps are one exact
// multiplication; near the ends of a binade, at a fixed point, and wherever
// the proof does not reach, each step is today's, through advance_arms_with.
#pragma once

#include <cstdint>

namespace orbitweave {

// Today's step of one arm: increment x rate + phase, as advance_arms makes it.
double exact_phase_step(double increment_radians, double rate, double phase);

class PhaseSteps {
 public:
  PhaseSteps() = default;
  PhaseSteps(double increment_radians, double rate, double phase) { reset(increment_radians, rate, phase); }

  // Starts again from `phase`, forgetting what the steps so far have shown.
  void reset(double increment_radians, double rate, double phase);

  // Takes `count` steps; with `phases`, writes the phase after each.
  void advance(std::uint64_t count, double* phases = nullptr);

  double phase() const { return phase_; }
  double increment() const { return increment_; }
  double rate() const { return rate_; }
  // Steps taken one at a time by today's code since the last reset.
  std::uint64_t exact_steps() const { return exact_steps_; }

 private:
  void exact_step(double* phases);
  void establish();

  double increment_ = 0, rate_ = 0;
  double phase_ = 0;
  // Phases before the last two exact steps (valid while history_ says so).
  double before_[2] = {0, 0};
  int history_ = 0;
  // Within a run, each of the next run_ steps adds step_ exactly; a fixed
  // point repeats for ever.
  double step_ = 0;
  std::uint64_t run_ = 0;
  bool fixed_ = false;
  std::uint64_t exact_steps_ = 0;
};

}  // namespace orbitweave
