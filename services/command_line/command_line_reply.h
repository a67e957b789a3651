// What a program answers when its command line ends it before it starts:
// --help, --version, or a bad command line, in the program's language.
//
//   const CommandLineWords& words = english_command_line_words();
//   CommandLineEnd end = help_reply(usage);
//   if (parsed.problem != CommandLineProblem::none)
//     end = complaint("orbitweave", words, problem_message(words, parsed));
//   std::cout << end.out;  std::cerr << end.err;  return end.exit_status;
//
// A complaint is one line on standard error that names what was wrong and
// points to --help: "orbitweave: unknown option '--foo' (see orbitweave --help)".
#pragma once

#include <string>
#include <string_view>

#include "services/command_line/command_line.h"

namespace orbitweave {

constexpr int exit_bad_command_line = 2;

struct CommandLineEnd {
  int exit_status = 0;
  std::string out;  // for standard output
  std::string err;  // for standard error
};

// Patterns with "{}" where the culprit goes.
struct CommandLineWords {
  std::string_view unknown_option;
  std::string_view missing_value;
  std::string_view unwanted_value;
  std::string_view stray_argument;
  std::string_view see_help;  // "{}" is the program's name
};

const CommandLineWords& english_command_line_words();
const CommandLineWords& dutch_command_line_words();

// The pattern with its first "{}" replaced by `value`; a value of more than
// 100 bytes is shown by its first 60 and last 36, with "..." between.
std::string fill_in(std::string_view pattern, std::string_view value);

// The parser's problem in words, without the program's name.
std::string problem_message(const CommandLineWords& words, const ParsedCommandLine& parsed);

CommandLineEnd help_reply(std::string_view usage);
CommandLineEnd version_reply(std::string_view program_name, std::string_view version);
CommandLineEnd complaint(std::string_view program_name, const CommandLineWords& words, std::string_view message);

}  // namespace orbitweave
