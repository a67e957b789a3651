/*
 * Turns the web page's query pairs into a PageQuery, one pair at a time, with a note for a value
 * it has to leave out. A problem with the increment, the link or the points is remembered until
 * the loop ends; only then is the picture kept or dropped as a whole, so the order of the pairs
 * does not affect that choice. The pace stands apart and survives a dropped picture.
 */
#include "app/page_query.h"

#include <string_view>

#include "app/window_options.h"
#include "services/command_line/command_line.h"
#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

enum PageOption : int { option_points_per_second, option_increment, option_link, option_points };

constexpr OptionRule page_options[] = {
    {"--points-per-second", option_points_per_second, true},
    {"--increment", option_increment, true},
    {"--link", option_link, true},
    {"--points", option_points, true},
};

// The page's own words; "{}" is the value as given.
struct PageWords {
  std::string_view full_speed;     // after a bad points-per-second
  std::string_view starts_as_usual;
  std::string_view not_decimal;
  std::string_view out_of_range;
  std::string_view ends_program;
  std::string_view not_link;
  std::string_view bad_points;
  std::string_view needs_increment;
};

// Filled by position: the order here and in dutch_words must be that of the fields in PageWords.
constexpr PageWords english_words{
    "drawing at full speed",
    "the program starts as usual",
    "'{}' is not a decimal number",
    "'{}' is out of range",
    "an increment of 0 ends the program",
    "'{}' is not 0 or 1",
    "'{}' is not a whole number from 2",
    "needs an increment",
};

constexpr PageWords dutch_words{
    "er wordt op volle snelheid getekend",
    "het programma begint zoals gewoonlijk",
    "'{}' is geen decimaal getal",
    "'{}' valt buiten het bereik",
    "een increment van 0 beëindigt het programma",
    "'{}' is geen 0 of 1",
    "'{}' is geen geheel getal vanaf 2",
    "heeft een increment nodig",
};

}  // namespace

PageQuery read_page_query(const WindowOptionTexts& texts, std::span<const char* const> arguments) {
  const PageWords& words = texts.dutch_window ? dutch_words : english_words;
  PageQuery query;
  std::string picture_problem;
  // The first two characters, the dashes, are cut from the name: --increment=0 gives "increment:
  // an increment of 0 ends the program; the program starts as usual".
  const auto note = [&query](std::string_view name, std::string_view reason, std::string_view then) {
    query.notes.push_back(std::string(name.substr(2)) + ": " + std::string(reason) + "; " + std::string(then));
  };
  bool have_link = false, have_points = false;
  for (const char* argument : arguments) {
    // The empty string fills the program name's place. Parsing each argument alone keeps one bad
    // pair from affecting how the others are read.
    const char* const argv[] = {"", argument};
    const ParsedCommandLine parsed = parse_command_line(page_options, 2, argv);
    if (parsed.options.empty()) continue;
    const GivenOption& given = parsed.options.front();
    std::string reason;
    switch (given.id) {
      case option_points_per_second:
        if (!read_points_per_second(texts, given.value, query.points_per_second, reason)) {
          // An earlier pair may have set a good pace, which a failed read leaves in place;
          // clearing it makes the result agree with the note.
          query.points_per_second = 0;
          note(given.name, reason, words.full_speed);
        }
        break;
      case option_increment: {
        double degrees = 0;
        const ValueReading reading = read_decimal(given.value, degrees);
        if (reading == ValueReading::malformed) reason = fill_in(words.not_decimal, given.value);
        if (reading == ValueReading::out_of_range) reason = fill_in(words.out_of_range, given.value);
        // The test is on the number, not the text, so a zero is caught however it is written.
        if (reading == ValueReading::ok && degrees == 0) reason = words.ends_program;
        if (reason.empty()) {
          query.picture = true;
          query.increment_text = given.value;
        }
        break;
      }
      case option_link:
        have_link = true;
        if (given.value == "1" || given.value == "0") query.link = given.value == "1";
        else reason = fill_in(words.not_link, given.value);
        break;
      case option_points:
        have_points = true;
        if (!read_whole_number(given.value, least_page_points, UINT64_MAX, query.points)) {
          reason = fill_in(words.bad_points, given.value);
        }
        break;
    }
    // A bad pace has had its note above and does not cost the picture.
    if (given.id != option_points_per_second && !reason.empty()) {
      note(given.name, reason, words.starts_as_usual);
      // Not cleared again, so a bad value drops the picture even when a later pair of the same
      // name is good.
      picture_problem = reason;
    }
  }
  if (!picture_problem.empty() || !query.picture) {
    // Half a picture is no picture: the program starts as it always does.
    if (picture_problem.empty() && (have_link || have_points)) {
      // With both given but no increment, one note is written, and it names the points.
      note(have_points ? "--points" : "--link", words.needs_increment, words.starts_as_usual);
    }
    query.picture = false;
    query.increment_text.clear();
    query.link = false;
    query.points = 0;
  }
  return query;
}

}  // namespace orbitweave
