/*
 * Turns an error code and the step it happened at into a sentence for the user, in English or
 * Dutch. fatal_error_meaning searches one constant table from the top and falls back on a general
 * sentence, so an unlisted code still gets an answer. fatal_error_box_text puts that sentence
 * under the line made by fatal_error_report, the same function that words the driver's own report.
 */
#include "flow/fatal_error_meaning.h"

#include <cctype>

#include "flow/program_driver.h"
#include "base/program_stop.h"

namespace orbitweave {
namespace {

struct Meaning {
  int code;
  int step;  // 0: at any step not listed before
  const char* english;
  const char* dutch;
};

// The first row with the code and the step (or step 0) wins.
constexpr Meaning meanings[] = {
    {error_illegal_request, step_screen_mode, "no display with the 640 x 480, 16-colour screen could be opened",
     "er kon geen scherm van 640 x 480 in 16 kleuren worden geopend"},
    {error_illegal_request, step_first_point, "the increment is too large for the arms' phases",
     "de hoekstap is te groot voor de fasen van de armen"},
    {error_illegal_request, step_drawing, "the increment is too large for the arms' phases",
     "de hoekstap is te groot voor de fasen van de armen"},
    {error_illegal_request, 0, "the program was asked for something it cannot do",
     "het programma werd iets gevraagd dat het niet kan"},
    {error_overflow, step_echo, "the increment is beyond the range of double-precision numbers",
     "de hoekstap valt buiten het bereik van getallen met dubbele precisie"},
    {error_overflow, 0, "a number grew beyond the range the program can hold",
     "een getal werd groter dan het programma kan bevatten"},
    {error_bad_parameter, 0, "an item of the figure's built-in parameters is not a number",
     "een onderdeel van de ingebouwde parameters van de figuur is geen getal"},
    {error_parameters_exhausted, 0, "the figure's built-in parameters ran out",
     "de ingebouwde parameters van de figuur zijn op"},
    {error_out_of_memory, 0, "there was not enough memory", "er was niet genoeg geheugen"},
    {error_division_by_zero, 0, "a number was divided by zero", "een getal werd door nul gedeeld"},
};

}  // namespace

std::string fatal_error_meaning(int code, int step, ReportLanguage language) {
  for (const Meaning& meaning : meanings) {
    // Rows for a definite step must stand above the step 0 row of their code, which would
    // otherwise hide them. An illegal request at step_drawing stops at its own row; with step 0 it
    // passes the three definite rows and takes the general one.
    if (meaning.code == code && (meaning.step == step || meaning.step == 0))
      return language == ReportLanguage::dutch ? meaning.dutch : meaning.english;
  }
  return language == ReportLanguage::dutch ? "het programma stuitte op een fout waar het niet voorbij kan"
                                           : "the program met an error it cannot go past";
}

std::string fatal_error_box_text(int code, int step, ReportLanguage language) {
  std::string sentence = fatal_error_meaning(code, step, language);
  // toupper is undefined for a negative char, hence the cast. There is a first character to change
  // because no table row and neither fallback is empty.
  sentence[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(sentence[0])));
  return fatal_error_report(code, step) + "\n\n" + sentence + ".";
}

}  // namespace orbitweave
