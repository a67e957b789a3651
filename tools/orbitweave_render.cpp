// orbitweave-render: draws one drawing run headlessly, as the screen would
// show it, and writes the screen to a PNG file, an animated GIF of the run
// filling, or both; or a contact sheet of runs (tools/sheet_render.h); or a
// print of a run at any size, as PNG, SVG or PDF (tools/print_render.h).
//
//   orbitweave-render --increment 1 --link --points 100000 --output orbit.png
//   orbitweave-render --increment 721 --points 50000 --animation orbit.gif --frames 100
//   orbitweave-render --sheet 720,721,3600,3600.1 --points 20000 --output sheet.png
//   orbitweave-render --increment 3600.1 --print-size 3840x2160 --output print.png --svg print.svg
//   orbitweave-render --increment 1 --points 100000000 --jobs 8 --output big.png
//   orbitweave-render --increment 721 --points 10000000 --density --print-size 1920x1080 --output d.png
//
// Exit status: 0 when written, 1 when a file cannot be written, 2 for bad
// arguments, 128 + N when signal N stopped it (130 for Ctrl+C, 141 when the
// reader of a pipe went away; nothing is left behind), and the error number
// when the run stops with a fatal error.
// tools/render_options.h reads the command line.
#include <unistd.h>

#include <cstdint>
#include <iostream>
#include <new>
#include <optional>
#include <string>

#include "flow/fatal_error_meaning.h"
#include "flow/headless_run.h"
#include "flow/program_driver.h"
#include "platform/files/file_output.h"
#include "platform/files/output_set.h"
#include "platform/files/screen_gif.h"
#include "platform/files/screen_png.h"
#include "platform/files/stop_signals.h"
#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "services/command_line/command_line_reply.h"
#include "tools/density_render.h"
#include "tools/density_sheet.h"
#include "tools/print_render.h"
#include "tools/progress_bar.h"
#include "tools/render_options.h"
#include "tools/sheet_render.h"
#include "tools/split_drawing.h"

namespace orbitweave {
namespace {

constexpr int exit_write_failed = 1;
constexpr int frame_delay_cs = 10;
constexpr int last_frame_delay_cs = 300;

// Frame k of F shows the screen after ceil(N * k / F) points.
std::uint64_t points_at_frame(std::uint64_t points, int frame, int frames) {
  __extension__ using wide = unsigned __int128;
  const wide product = static_cast<wide>(points) * static_cast<unsigned>(frame);
  return static_cast<std::uint64_t>((product + static_cast<unsigned>(frames) - 1) / static_cast<unsigned>(frames));
}

class Render {
 public:
  explicit Render(const RenderOptions& options) : options_(options) {}

  int run() {
    std::string error;
    // Outputs open first, so that a bad target fails before a long render.
    if (!options_.animation.empty() && !gif_.open(options_.animation, error)) return write_failed(error);
    if (!options_.output.empty() && !png_.open(options_.output, error)) return write_failed(error);
    outputs_.add(gif_.output());
    outputs_.add(png_);

    try {
      SplitDrawing drawing(platform_,
                           {.increment_degrees = options_.increment,
                            .link = options_.link,
                            .parameters = options_.dutch ? &dutch_parameter_text() : &english_parameter_text()},
                           options_.jobs);
      ProgressBar bar(STDERR_FILENO, options_.points, steady_now_ns());
      const int frames = options_.animation.empty() ? 1 : options_.frames;
      for (int frame = 1; frame <= frames; ++frame) {
        const std::uint64_t target = points_at_frame(options_.points, frame, frames);
        // Every few milliseconds: the bar, and a look at the stop request.
        const bool drawn = drawing.draw_to(target, [&bar](std::uint64_t points) {
          bar.update(points, steady_now_ns());
          return !stop_requested();
        });
        if (!drawn) return give_up(stop_status());
        if (!options_.animation.empty()) {
          const int delay_cs = frame == frames ? last_frame_delay_cs : frame_delay_cs;
          if (!gif_.add_frame(platform_.pixels(), delay_cs, error)) return write_failed(error);
        }
      }
    } catch (const FatalError& error) {
      // As the program reports it (a run here has no step locations), and
      // what the number means. The run's only steps that can fail: the echo
      // of the increment overflows, or the points' phases pass the sine.
      give_up(0);
      const int step = error.code() == error_overflow ? step_echo : step_drawing;
      std::cerr << fatal_error_report(error.code(), 0) << ": "
                << fatal_error_meaning(error.code(), step, ReportLanguage::english) << '\n';
      if (!error.cause().empty()) std::cerr << error.cause() << '\n';
      return error.code();
    }

    if (stop_requested()) return give_up(stop_status());
    if (!options_.animation.empty() && !gif_.finish(error)) return write_failed(error);
    if (!options_.output.empty() && !write_screen_png(png_, platform_.pixels(), error)) return write_failed(error);
    switch (outputs_.place_all(error)) {
      case Placing::done: return 0;
      case Placing::stopped: return give_up(stop_status());
      case Placing::failed: break;
    }
    return write_failed(error);
  }

 private:
  int give_up(int status) {
    gif_.abandon();
    png_.abandon();
    return status;
  }

  int write_failed(const std::string& error) {
    // A write that a stop signal cut short ends as the signal does, quietly.
    if (stop_requested()) return give_up(stop_status());
    give_up(0);
    std::cerr << "orbitweave-render: " << error << '\n';
    return exit_write_failed;
  }

  const RenderOptions& options_;
  SimPlatform platform_;
  ScreenGifWriter gif_;
  FileOutput png_;
  OutputSet outputs_;  // both in place, or neither
};

// "cannot draw orbit.png: out of memory", by the first picture asked for.
std::string out_of_memory(const RenderOptions& options) {
  for (const std::string* name : {&options.output, &options.animation, &options.svg, &options.pdf}) {
    if (name->empty()) continue;
    return *name == "-" ? std::string("cannot draw to standard output: out of memory")
                        : fill_in("cannot draw {}: out of memory", *name);
  }
  return "cannot draw: out of memory";
}

int render(int argc, char** argv) {
  RenderOptions options;
  CommandLineEnd end;
  const auto output = ::isatty(STDOUT_FILENO) == 1 ? StandardOutput::terminal : StandardOutput::not_terminal;
  if (!read_render_options(argc, argv, options, end, output)) {
    std::cout << end.out << std::flush;
    std::cerr << end.err;
    return end.exit_status;
  }
  catch_stop_signals();
  const InterruptStatus interrupt_status = [] { return stop_requested() ? stop_status() : 0; };
  int status = 0;
  try {
    status = !options.sheet.empty() && options.density ? render_density_sheet(options, interrupt_status)
             : !options.sheet.empty() ? render_sheet(options, interrupt_status)
             : options.density        ? render_density(options, interrupt_status)
             : options.smooth         ? render_smooth(options, interrupt_status)
             : options.is_print()     ? render_print(options, interrupt_status)
                                      : Render(options).run();
  } catch (const std::bad_alloc&) {
    // The outputs were given up on the way here, their temporaries removed.
    std::cerr << "orbitweave-render: " << out_of_memory(options) << '\n';
    status = exit_write_failed;
  }
  // A stop that came while the run was ending (say a closed standard error)
  // still says so.
  return stop_requested() ? stop_status() : status;
}

}  // namespace
}  // namespace orbitweave

int main(int argc, char** argv) { return orbitweave::render(argc, argv); }
