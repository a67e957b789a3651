// orbitweave-render: draws one drawing run headlessly, as the screen would
// show it, and writes the screen to a PNG file.
//
//   orbitweave-render --increment 1 --link --points 100000 --output orbit.png
//
// Exit status: 0 when written, 1 when the file cannot be written, 2 for bad
// arguments, and the error number when the run stops with a fatal error.
// tools/render_options.h reads the command line.
#include <cmath>
#include <cstdint>
#include <iostream>
#include <string>

#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "flow/program_driver.h"
#include "platform/program_stop.h"
#include "platform/files/screen_png.h"
#include "platform/sim/sim_platform.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#include "services/text/text_console.h"
#include "tools/render_options.h"

namespace orbitweave {
namespace {

constexpr int exit_write_failed = 1;

// The drawing run as the program draws it, echo of the increment included,
// but without polling: nothing can stop it before its last point.
void draw_run(Platform& platform, const RenderOptions& options) {
  ParameterReader reader(options.dutch ? dutch_parameter_text() : english_parameter_text());
  FigureParameters figure;
  load_figure_parameters(reader, figure);
  const double pi = 4 * std::atan(1.0);
  Surface surface(platform);
  Keyboard keyboard(platform);
  TextConsole console(surface, keyboard);
  surface.set_screen_mode();
  surface.clear_screen();
  surface.set_colour(3);
  console.print_number(options.increment);
  console.end_line();
  PathStepper path(surface, reader, figure);
  path.draw_star(320, 240);
  path.start_path((options.increment * pi) / 180, options.link, 320, 240);
  for (std::uint64_t point = 1; point < options.points; ++point) path.step_path();
}

int render(int argc, char** argv) {
  RenderOptions options;
  CommandLineEnd end;
  if (!read_render_options(argc, argv, options, end)) {
    std::cout << end.out << std::flush;
    std::cerr << end.err;
    return end.exit_status;
  }
  if (!options.animation.empty()) {
    std::cerr << "orbitweave-render: --animation: not available in this build\n";
    return exit_bad_command_line;
  }

  SimPlatform platform;
  try {
    draw_run(platform, options);
  } catch (const FatalError& error) {
    // As the program reports it; a run here has no step locations.
    std::cerr << fatal_error_report(error.code(), 0) << '\n';
    if (!error.cause().empty()) std::cerr << error.cause() << '\n';
    return error.code();
  }

  std::string error;
  if (!write_screen_png(options.output, static_cast<const SimPlatform&>(platform).pixels(), error)) {
    std::cerr << "orbitweave-render: " << error << '\n';
    return exit_write_failed;
  }
  return 0;
}

}  // namespace
}  // namespace orbitweave

int main(int argc, char** argv) { return orbitweave::render(argc, argv); }
