// Every text the explorer shows, in English and Dutch, and the choice
// between them from the command line or the locale.
//
//   const ExplorerTexts& texts = explorer_texts(language_from_environment());
//   texts.view_names[1];            // "smooth" / "glad"
//   texts.help_lines;               // the keys, one line each
//
// Texts are UTF-8; the only character beyond ASCII is the degree sign.
#pragma once

#include <array>
#include <string_view>

namespace orbitweave {

enum class ExplorerLanguage { english, dutch };

struct ExplorerTexts {
  std::string_view window_title;
  std::string_view dots, lines;          // link off, on
  std::string_view points;               // after the count
  std::array<std::string_view, 3> view_names;  // screen, smooth, density
  std::string_view view;                 // before or after the view's name
  std::string_view pace;                 // before the pace
  std::string_view per_second;           // after it
  std::string_view watching;             // while the figure fills at the pace
  std::string_view typing;               // before the field being typed
  std::string_view not_a_number;         // the typed field does not read
  std::string_view saved;                // before a file name
  std::string_view not_saved;            // before the reason
  std::string_view copied;               // the command is on the clipboard
  std::string_view period;               // before the figure's period in points
  std::string_view no_period;            // P where the period is beyond what a figure may hold
  std::string_view help_hint;            // at the end of the status line
  std::array<std::string_view, 17> help_lines;
};

const ExplorerTexts& explorer_texts(ExplorerLanguage language);

// "en" or "nl" (also "en_GB.UTF-8" and the like); false for anything else.
bool read_explorer_language(std::string_view name, ExplorerLanguage& language);

// LC_ALL, else LC_MESSAGES, else LANG, as the C library reads them: Dutch
// when the first one set names Dutch, English otherwise.
ExplorerLanguage language_from_environment();

}  // namespace orbitweave
