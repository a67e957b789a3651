// The drawing loop allocates nothing: every allocation of this test binary is
// counted while a run of 100000 points is drawn and polled.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>

#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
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
    Surface surface(sim);
    Keyboard keyboard(sim);
    ParameterReader reader(english_parameter_text());
    FigureParameters figure;
    load_figure_parameters(reader, figure);
    PathStepper path(surface, reader, figure);
    surface.set_screen_mode();
    path.start_path(0.017453292519943295, link, 320, 240);

    std::string key_text;
    allocations = 0;
    counting = true;
    for (int point = 0; point < 100000 && key_text.empty(); ++point) {
      path.step_path();
      key_text = keyboard.poll_key();
    }
    counting = false;
    EXPECT_EQ(allocations.load(), 0) << (link ? "link mode" : "dot mode");
  }
}

}  // namespace
}  // namespace orbitweave
