// The command-line texts of each window build: its usage and what it says
// of a bad value, beside its complaint words.
//
//   const WindowOptionTexts& texts = dutch_window_option_texts();
//   std::cout << texts.usage;
#pragma once

#include <string_view>

#include "services/command_line/command_line_reply.h"

namespace orbitweave {

struct WindowOptionTexts {
  std::string_view program_name;  // as in the build's MessageSet
  std::string_view usage;         // the whole --help text
  const CommandLineWords& words;
  // After "--option: "; "{}" is the value as given.
  std::string_view bad_scale;
  std::string_view bad_points_per_second;
  std::string_view empty_screenshot_dir;
  bool dutch_window = false;  // the window's own messages (screenshots, no display) in Dutch
};

const WindowOptionTexts& english_window_option_texts();
const WindowOptionTexts& dutch_window_option_texts();

}  // namespace orbitweave
