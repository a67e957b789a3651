// The drawing loop allocates nothing: every allocation of this test binary is
// counted while a run of 100000 points is drawn and polled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "flow/headless_run.h"
#include "platform/sim/sim_platform.h"
#include "services/keyboard/keyboard.h"

namespace {
std::atomic<bool> counting{false};
std::atomic<long> allocations{0};
}  // namespace

void* operator new(std::size_t size) {
  if (counting.load(std::memory_order_relaxed)) allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }

namespace orbitweave {
namespace {

TEST(DrawingLoop, AllocatesNothingPerPoint) {
  for (const bool link : {false, true}) {
    SimPlatform sim;
    HeadlessDrawing drawing(sim, {.increment_degrees = 1, .link = link});
    Keyboard keyboard(sim);

    std::string key_text;
    allocations = 0;
    counting = true;
    for (int point = 0; point < 100000 && key_text.empty(); ++point) {
      drawing.step_path();
      key_text = keyboard.poll_key();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << (link ? "link mode" : "dot mode");
  }
}

}  // namespace
}  // namespace orbitweave
