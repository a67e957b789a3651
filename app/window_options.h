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
#include <string_view>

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

// A --points-per-second value, for the command line and the web page's
// query alike: false with `reason` ("'0' is not a whole number from 1 to
// 100000000", in the texts' language) for a bad one.
bool read_points_per_second(const WindowOptionTexts& texts, std::string_view value, std::uint32_t& points_per_second,
                            std::string& reason);

// Every option the window programs take: what --help, the man pages and
// the shell completion are held against.
std::span<const OptionRule> window_option_rules();

// True when the program is to run with `command_line`; false when it ends
// at once as `end` says.
bool read_window_command_line(const WindowOptionTexts& texts, int argc, const char* const* argv,
                              WindowCommandLine& command_line, CommandLineEnd& end);

}  // namespace orbitweave
