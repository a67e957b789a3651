// The window programs' command line, read before anything of the window.
//
//   WindowCommandLine command_line;
//   CommandLineEnd end;
//   if (!read_window_command_line(english_window_option_texts(), argc, argv, command_line, end)) {
//     std::cout << end.out;  std::cerr << end.err;
//     return end.exit_status;   // 0 after --help or --version, 2 for a bad command line
//   }
//
// With no arguments the settings are the defaults below, which are the
// program as it runs without a command line.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "app/window_option_texts.h"
#include "services/command_line/command_line.h"
#include "services/command_line/command_line_reply.h"

namespace orbitweave {

// 16 times 640 is wider than any screen made today.
constexpr int max_window_scale = 16;
constexpr std::uint32_t max_points_per_second = 100000000;

struct WindowCommandLine {
  bool fullscreen = false;
  int scale = 0;                        // 0: the largest that fits the screen
  std::string screenshot_dir;           // empty: the default folder
  std::uint32_t points_per_second = 0;  // 0: as fast as the machine allows
};

// True when the program is to run with `command_line`; false when it ends
// at once as `end` says.
// Every option the window programs take: what --help, the man pages and
// the shell completion are held against.
std::span<const OptionRule> window_option_rules();

bool read_window_command_line(const WindowOptionTexts& texts, int argc, const char* const* argv,
                              WindowCommandLine& command_line, CommandLineEnd& end);

}  // namespace orbitweave
