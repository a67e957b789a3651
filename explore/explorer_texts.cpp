/*
 * Holds the explorer's wording as two constant tables, one per language, and picks between them.
 * The tables are built at compile time from string literals, so a reference from explorer_texts
 * stays valid for the whole run. A locale name is cut down to its language code before it is
 * compared, and the environment lookup uses that same reading. Whatever names neither language
 * ends as English there, while read_explorer_language itself reports it as false.
 */
#include "explore/explorer_texts.h"

#include <cstdlib>

namespace orbitweave {
namespace {

// The initializers must follow the order of the struct's fields. A field left out still compiles
// and gives an empty text, so a new field needs a line in both tables. view_names follows the
// order of ExplorerView. help_lines has room for 17 lines: one more does not compile, one fewer
// leaves an empty line at the end.
constexpr ExplorerTexts english{
    .window_title = "orbitweave-explore",
    .dots = "dots",
    .lines = "lines",
    .points = "points",
    .view_names = {"screen", "smooth", "density"},
    .view = "view",
    .pace = "pace",
    .per_second = "/s",
    .watching = "watching",
    .typing = "increment:",
    .not_a_number = "not a number: type digits, then Enter",
    .saved = "saved",
    .not_saved = "not saved:",
    .copied = "command copied",
    .period = "period",
    .no_period = "one period: more points than a figure may hold",
    .help_hint = "F1: keys",
    .help_lines = {
        "Up/Down, Right/Left, wheel   increment +1/-1",
        "  with Shift, Ctrl, Ctrl+Shift   by 0.1, 0.01, 0.001",
        "PageUp/PageDown              increment +10/-10",
        "digits, Enter                type an increment (Esc: cancel)",
        "L                            dots or lines",
        "+ / -                        double or halve the points",
        "Space                        watch the figure fill; Alt+wheel: pace",
        "Backspace or Alt+Left        back to the figure before",
        "Alt+Right                    forward again",
        "Tab / Shift+Tab              next or previous view",
        "P                            one period",
        "S                            save what is shown as PNG",
        "V                            save the smooth view as SVG",
        "C                            copy the orbitweave-render command",
        "F11 or Alt+Enter             full screen",
        "F1 or ?                      these keys (again: away)",
        "Esc or Q                     quit",
    },
};

// The help lines match the English ones row by row. Their second column is lined up with spaces
// and starts further right, so a longer key text means padding the other rows again.
constexpr ExplorerTexts dutch{
    .window_title = "orbitweave-explore",
    .dots = "punten",
    .lines = "lijnen",
    .points = "punten",
    .view_names = {"scherm", "glad", "dichtheid"},
    .view = "beeld",
    .pace = "tempo",
    .per_second = "/s",
    .watching = "kijken",
    .typing = "hoek:",
    .not_a_number = "geen getal: typ cijfers, dan Enter",
    .saved = "bewaard",
    .not_saved = "niet bewaard:",
    .copied = "opdracht gekopieerd",
    .period = "periode",
    .no_period = "een periode: meer punten dan een figuur kan hebben",
    .help_hint = "F1: toetsen",
    .help_lines = {
        "Omhoog/Omlaag, Rechts/Links, wiel   hoek +1/-1",
        "  met Shift, Ctrl, Ctrl+Shift       met 0.1, 0.01, 0.001",
        "PageUp/PageDown                     hoek +10/-10",
        "cijfers, Enter                      typ een hoek (Esc: terug)",
        "L                                   punten of lijnen",
        "+ / -                               twee keer zoveel of half zoveel punten",
        "Spatie                              kijk hoe de figuur vult; Alt+wiel: tempo",
        "Backspace of Alt+Links              terug naar de figuur ervoor",
        "Alt+Rechts                          weer vooruit",
        "Tab / Shift+Tab                     volgend of vorig beeld",
        "P                                   een periode",
        "S                                   bewaar het beeld als PNG",
        "V                                   bewaar het gladde beeld als SVG",
        "C                                   kopieer de orbitweave-render-opdracht",
        "F11 of Alt+Enter                    volledig scherm",
        "F1 of ?                             deze toetsen (nog eens: weg)",
        "Esc of Q                            stoppen",
    },
};

}  // namespace

const ExplorerTexts& explorer_texts(ExplorerLanguage language) {
  return language == ExplorerLanguage::dutch ? dutch : english;
}

bool read_explorer_language(std::string_view name, ExplorerLanguage& language) {
  // Keeps what stands before the first separator, or the whole name when there is none:
  // "nl_NL.UTF-8" and "nl-BE" both give "nl", "C.UTF-8" gives "C". The comparison is
  // case-sensitive, so "NL" is not recognised.
  const std::string_view code = name.substr(0, name.find_first_of("_.@-"));
  if (code == "en") {
    language = ExplorerLanguage::english;
    return true;
  }
  if (code == "nl") {
    language = ExplorerLanguage::dutch;
    return true;
  }
  // The caller's language is left untouched here, and language_from_environment relies on that for
  // its default.
  return false;
}

ExplorerLanguage language_from_environment() {
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    // A variable set to nothing counts as not set, and the next one is tried.
    if (value == nullptr || *value == '\0') continue;
    ExplorerLanguage language = ExplorerLanguage::english;
    // The result is ignored on purpose: the first variable with a value decides, even when its
    // language is unknown. With LC_ALL=C and LANG=nl_NL the answer is English, and LANG is not
    // looked at.
    read_explorer_language(value, language);
    return language;
  }
  return ExplorerLanguage::english;
}

}  // namespace orbitweave
