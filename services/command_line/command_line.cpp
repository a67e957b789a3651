/*
 * Walks the arguments once, left to right, looking each option up in the table and appending it to
 * the result. The first problem ends the walk; options read before it stay in the result beside
 * the problem and its culprit.
 */
#include "services/command_line/command_line.h"

#include <algorithm>
#include <optional>

namespace orbitweave {

ParsedCommandLine parse_command_line(std::span<const OptionRule> table, int argc, const char* const* argv) {
  ParsedCommandLine parsed;
  const auto stop = [&parsed](CommandLineProblem problem, std::string_view culprit) {
    parsed.problem = problem;
    parsed.culprit = culprit;
    return parsed;
  };
  bool options_ended = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    // A lone "-" is, by custom, a file name, not an option.
    if (options_ended || argument.size() < 2 || argument[0] != '-') {
      return stop(CommandLineProblem::stray_argument, argument);
    }
    if (argument == "--") {
      // From here on even "--help" ends in the stray_argument stop above, since only options are
      // accepted.
      options_ended = true;
      continue;
    }
    std::string_view name = argument;
    // Kept apart from an empty string: "--name=" attaches an empty value, so it never takes the
    // next argument.
    std::optional<std::string_view> attached;
    if (argument.starts_with("--")) {
      // Only the first "=" splits: "--output=a=b" gives "--output" and "a=b".
      if (const auto equals = argument.find('='); equals != std::string_view::npos) {
        name = argument.substr(0, equals);
        attached = argument.substr(equals + 1);
      }
    }
    const auto rule = std::find_if(table.begin(), table.end(), [name](const OptionRule& r) { return r.name == name; });
    if (rule == table.end()) return stop(CommandLineProblem::unknown_option, name);
    if (!rule->takes_value) {
      if (attached) return stop(CommandLineProblem::unwanted_value, rule->name);
      parsed.options.push_back({rule->id, rule->name, {}});
      continue;
    }
    if (!attached) {
      if (i + 1 >= argc) return stop(CommandLineProblem::missing_value, rule->name);
      // Advancing i keeps the value from being read as an option.
      attached = argv[++i];
    }
    parsed.options.push_back({rule->id, rule->name, *attached});
  }
  return parsed;
}

}  // namespace orbitweave
