// The window programs from main() on: the command line, then the program
// in its window with the settings, icon and pace the command line gave.
#include <unistd.h>

#include <iostream>
#include <iterator>
#include <optional>
#include <string>

#include "app/window_program.h"
#include "flow/fatal_error_meaning.h"
#include "flow/program_driver.h"
#include "flow/program_options.h"
#include "platform/sdl/error_box.h"
#include "platform/sdl/sdl_platform.h"
#include "tools/icon/window_icon.h"

namespace orbitweave {

int run_window_program(const MessageSet& messages, const WindowCommandLine& command_line, bool dutch_window) {
  const std::string name(messages.program_name);
  WindowSettings settings;
  settings.fullscreen = command_line.fullscreen;
  settings.scale = command_line.scale;
  settings.screenshot_dir = command_line.screenshot_dir;
  settings.icon_size = window_icon_size;
  settings.icon_rgba.assign(std::begin(window_icon_64), std::end(window_icon_64));
  settings.dutch = dutch_window;
  settings.points_per_second = command_line.points_per_second;
  std::string no_display;
  if (!find_display(settings, no_display)) {
    std::cerr << name << ": " << no_display << '\n';
    return exit_no_display;
  }
  std::optional<FatalError> fatal;
  const ProgramOptions options{.points_per_second = command_line.points_per_second,
                               .fatal_error_seen = [&fatal](const FatalError& error) { fatal = error; },
                               .run_started = {}};
  const int status = run_on_sdl(name.c_str(), settings, [&messages, &options](Platform& platform) {
    // The window shows each run in its title and sets its pace.
    ProgramOptions watched = options;
    watched.run_watch = dynamic_cast<RunWatch*>(&platform);
    return run_program(platform, messages, std::cerr, watched);
  });
  // Started from the desktop's menu, nobody reads standard error: the same
  // report, and what it means, in a box once the window is gone.
  if (fatal && ::isatty(STDERR_FILENO) != 1) {
    std::string text = fatal_error_box_text(fatal->code(), fatal->location(),
                                            dutch_window ? ReportLanguage::dutch : ReportLanguage::english);
    if (!fatal->cause().empty()) text += "\n" + fatal->cause();
    show_error_box(name, text);
  }
  return status;
}

int window_main(int argc, const char* const* argv, const MessageSet& messages, const WindowOptionTexts& texts) {
  WindowCommandLine command_line;
  CommandLineEnd end;
  if (!read_window_command_line(texts, argc, argv, command_line, end)) {
    std::cout << end.out << std::flush;
    std::cerr << end.err;
    return end.exit_status;
  }
  return run_window_program(messages, command_line, texts.dutch_window);
}

}  // namespace orbitweave
