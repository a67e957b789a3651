/*
 * Turns a parse result into the text and exit status a program ends with. The word tables supply
 * patterns, problem_message picks one and fills in the culprit, and complaint wraps that message
 * with the program's name and the help hint. Nothing is printed here; the caller writes out the
 * returned strings.
 */
#include "services/command_line/command_line_reply.h"

namespace orbitweave {

const CommandLineWords& english_command_line_words() {
  // The initialisers go by position, so their order must follow the fields of CommandLineWords; a
  // swap would still compile.
  static const CommandLineWords words{
      "unknown option '{}'",
      "option '{}' needs a value",
      "option '{}' takes no value",
      "unexpected argument '{}'",
      "(see {} --help)",
  };
  return words;
}

const CommandLineWords& dutch_command_line_words() {
  static const CommandLineWords words{
      "onbekende optie '{}'",
      "optie '{}' vereist een waarde",
      "optie '{}' staat geen waarde toe",
      "onverwacht argument '{}'",
      "(zie {} --help)",
  };
  return words;
}

namespace {

// Long enough to recognise an argument by; a longer one keeps its start and
// its end, cut between characters.
constexpr std::size_t max_shown = 100;
constexpr std::size_t shown_head = 60;
// 60 + 3 dots + 36 makes 99 bytes, so a shortened value stays within max_shown.
constexpr std::size_t shown_tail = 36;

// In UTF-8 every byte of a character after its first has the form 10xxxxxx.
bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::string shown(std::string_view value) {
  if (value.size() <= max_shown) return std::string(value);
  // value[head] is the first byte dropped. If a two-byte character fills bytes 59 and 60, head
  // moves back to 59 and the whole character goes.
  std::size_t head = shown_head;
  while (head > 0 && continues_character(value[head])) --head;
  // Moves forward instead, so neither cut lengthens the text.
  std::size_t tail = value.size() - shown_tail;
  while (tail < value.size() && continues_character(value[tail])) ++tail;
  return std::string(value.substr(0, head)) + "..." + std::string(value.substr(tail));
}

}  // namespace

std::string fill_in(std::string_view pattern, std::string_view value) {
  std::string text(pattern);
  // Replaces once, so a "{}" inside the value stays as typed; a pattern without "{}" comes back
  // unchanged.
  if (const auto at = text.find("{}"); at != std::string::npos) text.replace(at, 2, shown(value));
  return text;
}

std::string problem_message(const CommandLineWords& words, const ParsedCommandLine& parsed) {
  switch (parsed.problem) {
    case CommandLineProblem::unknown_option: return fill_in(words.unknown_option, parsed.culprit);
    case CommandLineProblem::missing_value: return fill_in(words.missing_value, parsed.culprit);
    case CommandLineProblem::unwanted_value: return fill_in(words.unwanted_value, parsed.culprit);
    case CommandLineProblem::stray_argument: return fill_in(words.stray_argument, parsed.culprit);
    case CommandLineProblem::none: break;
  }
  return {};
}

CommandLineEnd help_reply(std::string_view usage) { return {0, std::string(usage), {}}; }

CommandLineEnd version_reply(std::string_view program_name, std::string_view version) {
  return {0, std::string(program_name) + " " + std::string(version) + "\n", {}};
}

CommandLineEnd complaint(std::string_view program_name, const CommandLineWords& words, std::string_view message) {
  // One line whatever the culprit holds: a line end in an argument would
  // split the complaint.
  std::string line = std::string(program_name) + ": " + std::string(message) + " " + fill_in(words.see_help, program_name);
  // Runs before the closing "\n" is added, so that one survives.
  for (char& c : line) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return {exit_bad_command_line, {}, line + "\n"};
}

}  // namespace orbitweave
