// A simulated machine whose screen is a heap block of exactly the screen's
// size, so that AddressSanitizer stops any write beside it. (SimPlatform's
// own pixels lie inside the object, where a stray write hits a neighbouring
// member unnoticed.) Everything else is the SimPlatform's.
//
//   static std::uint8_t* const block = GuardedScreen::new_block();   // one a process
//   SimPlatform sim;
//   GuardedScreen machine(sim, block);
//   Surface surface(machine);       // draws into the guarded block
//   sim.type_at(0, "12\r");          // the script stays the sim's
//
// The block outlives the machines that use it, one after the other: a fresh
// block for every input would cost more than the run itself.
#pragma once

#include <algorithm>
#include <cstdint>

#include "platform/forwarding_platform.h"
#include "platform/sim/sim_platform.h"

namespace orbitweave::fuzz {

class GuardedScreen final : public ForwardingPlatform {
 public:
  static constexpr std::size_t pixel_count = std::size_t{screen_width} * screen_height;

  // A heap block of exactly the screen's size, with nothing beside it.
  static std::uint8_t* new_block() { return new std::uint8_t[pixel_count](); }

  GuardedScreen(SimPlatform& sim, std::uint8_t* block) : ForwardingPlatform(sim), pixels_(block) {}

  void open_screen() override {
    ForwardingPlatform::open_screen();
    std::fill_n(pixels_, pixel_count, std::uint8_t{0});
  }
  std::uint8_t* pixels() override { return pixels_; }
  const std::uint8_t* pixels() const { return pixels_; }

 private:
  std::uint8_t* pixels_;
};

}  // namespace orbitweave::fuzz
