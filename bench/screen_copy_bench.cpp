// What the framebuffer's atomic pixels cost outside the drawing loop: the
// presenter's copy of a frame (every pixel an atomic load) and a scroll of
// the text window (every pixel an atomic store).
//
//   build/bench/orbitweave_bench --benchmark_filter='presenter_copy|text_scroll'
#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>

#include "bare_screen_platform.h"
#include "services/graphics/surface.h"
#include "services/text/text_flow.h"
#ifdef ORBITWEAVE_BENCH_WINDOW
#include "platform/sdl/window/screen_changes.h"
#endif

namespace orbitweave {
namespace {

#ifdef ORBITWEAVE_BENCH_WINDOW
// One frame's copy, with `rows` rows changed since the last.
void BM_presenter_copy(benchmark::State& state) {
  const auto rows = static_cast<int>(state.range(0));
  static std::array<std::uint8_t, screen_bytes> framebuffer{};
  static std::array<std::uint8_t, screen_bytes> shown{};
  std::uint8_t colour = 1;
  for (auto _ : state) {
    for (int y = 0; y < rows; ++y) framebuffer[static_cast<std::size_t>(y * screen_width + 17)] = colour;
    colour = static_cast<std::uint8_t>(colour % 15 + 1);
    ScreenChanges changes;
    copy_changes(framebuffer.data(), shown.data(), changes);
    benchmark::DoNotOptimize(changes.count);
  }
}
BENCHMARK(BM_presenter_copy)->ArgName("rows")->Arg(0)->Arg(1)->Arg(480);
#endif

// The whole screen's text up one row, as a long listing does at each line.
void BM_text_scroll(benchmark::State& state) {
  BareScreenPlatform bare;
  Surface surface(bare);
  surface.set_screen_mode();
  for (auto _ : state) {
    scroll_text_window(surface);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_text_scroll);

}  // namespace
}  // namespace orbitweave
