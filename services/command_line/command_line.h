// GNU-style reading of a program's arguments against its table of options.
//
//   constexpr OptionRule options[] = {
//       {"--scale", option_scale, true}, {"--help", option_help}, {"-h", option_help}};
//   const ParsedCommandLine parsed = parse_command_line(options, argc, argv);
//   for (const GivenOption& given : parsed.options) act_on(given.id, given.value);
//   if (parsed.problem != CommandLineProblem::none) complain(parsed);
//
// "--name VALUE" and "--name=VALUE" give a value to an option that takes one;
// the next argument is taken whatever it looks like, so "--increment -1" and
// "--output -" work. "--" ends the options. A one-dash name such as "-h"
// matches only the whole argument. Names are matched exactly, not by prefix,
// so adding an option never breaks a command line that worked. Nothing here
// prints or exits: the caller words the problem in its own language.
#pragma once

#include <span>
#include <string_view>
#include <vector>

namespace orbitweave {

struct OptionRule {
  std::string_view name;  // as typed: "--scale", "-h"
  int id = 0;             // what the caller acts on; aliases share one
  bool takes_value = false;
};

enum class CommandLineProblem {
  none,
  unknown_option,  // culprit: the name, without any "=VALUE"
  missing_value,   // culprit: the option's name
  unwanted_value,  // "--flag=VALUE"; culprit: the option's name
  stray_argument,  // an argument that is no option, or any after "--"
};

struct GivenOption {
  int id = 0;
  std::string_view name;   // the table's name of the option given
  std::string_view value;  // empty for an option without a value
};

// The views point into argv.
struct ParsedCommandLine {
  std::vector<GivenOption> options;  // in the order given, up to the first problem
  CommandLineProblem problem = CommandLineProblem::none;
  std::string_view culprit;
};

// Reads argv[1] to argv[argc - 1] and stops at the first problem.
ParsedCommandLine parse_command_line(std::span<const OptionRule> table, int argc, const char* const* argv);

}  // namespace orbitweave
