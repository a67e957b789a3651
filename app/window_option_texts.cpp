/*
 * Holds the wording of the window programs' command line, one constant record for English and one
 * for Dutch, each handed out by its own function. The option readers take a record as a parameter,
 * so choosing a record chooses the program name, the help, the complaints and, through
 * dutch_window, the language of the window's own messages. The option names and their bounds are
 * the same in both, so a change to an option has to be made in both usage texts.
 */
#include "app/window_option_texts.h"

namespace orbitweave {

// The bounds in these texts are max_window_scale and max_points_per_second
// of window_options.h.

const WindowOptionTexts& english_window_option_texts() {
  // Filled by position, in the order of the struct's members. The usage lines are neighbouring
  // literals that join into one string, so a comma between two of them would push the rest into
  // the next member. Each bound stands twice in a record, in the usage and in the complaint. The
  // "{}" is replaced by the value as given: --scale 17 ends up as "'17' is not a whole number from
  // 1 to 16". The text for an empty folder name has no "{}", as there is no value to show.
  // dutch_window is left at its default, false.
  static const WindowOptionTexts texts{
      "orbitweave",
      "usage: orbitweave [--fullscreen] [--scale N] [--screenshot-dir DIR] [--points-per-second N]\n"
      "\n"
      "Draws the path of a satellite of a planet of a star in a 640 x 480 window.\n"
      "  --fullscreen            start in desktop full screen (Alt+Enter still toggles)\n"
      "  --scale N               a whole-number window scale from 1 to 16\n"
      "                          (default: the largest that fits the screen)\n"
      "  --screenshot-dir DIR    where PrintScreen saves (default: the XDG pictures\n"
      "                          folder when it exists, else the current folder)\n"
      "  --points-per-second N   plot N points a second (1 to 100000000) instead of\n"
      "                          as fast as the machine allows\n"
      "  -h, --help              show this text and end\n"
      "  --version               show the version and end\n"
      "\n"
      "Example:\n"
      "  orbitweave --points-per-second 3000\n"
      "\n"
      "Keys: Alt+Enter full screen; PrintScreen saves a PNG screenshot; Ctrl+Break\n"
      "(Ctrl+Pause, or Ctrl+ScrollLock without a Pause key) ends the program at the\n"
      "next prompt or key; closing the window ends it at once. Typing an answer:\n"
      "Backspace deletes the last character, Esc clears the answer, Enter accepts.\n"
      "\n"
      "Mouse: the wheel sets the pace of a drawing run, from full speed down to 100\n"
      "points a second (up is faster); the right button saves a screenshot as\n"
      "PrintScreen does. The title tells the increment, dots or linked, the points\n"
      "drawn and the pace; after a stop the exact count of points on the screen,\n"
      "which orbitweave-render draws again from that increment and count.\n"
      "\n"
      "Exit status: 0 after a normal end, 2 for a bad command line, 3 when there is\n"
      "no display to open the window on, 128 + N after signal N (130 for Ctrl+C),\n"
      "the error number after a fatal error (reported as \"Error N at pgm-ctr: L\").\n",
      english_command_line_words(),
      "'{}' is not a whole number from 1 to 16",
      "'{}' is not a whole number from 1 to 100000000",
      "the folder name is empty",
  };
  // The record is built on the first call and lasts until the program ends, so a caller may hold
  // on to the reference. Its texts are views of literals, which last as long.
  return texts;
}

// The same members in the same order, with one more at the end: the true sets dutch_window, which
// the page query also uses to pick its words. The fatal error report is quoted in English here as
// well, since that is the form the usage says it is reported in.
const WindowOptionTexts& dutch_window_option_texts() {
  static const WindowOptionTexts texts{
      "baanweving",
      "gebruik: baanweving [--fullscreen] [--scale N] [--screenshot-dir MAP] [--points-per-second N]\n"
      "\n"
      "Tekent de baan van een satelliet van een planeet van een ster in een venster\n"
      "van 640 x 480.\n"
      "  --fullscreen            start op het volledige scherm (Alt+Enter wisselt nog)\n"
      "  --scale N               een gehele vergroting van het venster, 1 tot en met 16\n"
      "                          (standaard: de grootste die op het scherm past)\n"
      "  --screenshot-dir MAP    waar PrintScreen bewaart (standaard: de XDG-map voor\n"
      "                          afbeeldingen als die bestaat, anders de huidige map)\n"
      "  --points-per-second N   teken N punten per seconde (1 tot en met 100000000)\n"
      "                          in plaats van zo snel als de machine kan\n"
      "  -h, --help              toon deze tekst en stop\n"
      "  --version               toon de versie en stop\n"
      "\n"
      "Voorbeeld:\n"
      "  baanweving --points-per-second 3000\n"
      "\n"
      "Toetsen: Alt+Enter volledig scherm; PrintScreen bewaart een schermafdruk als\n"
      "PNG; Ctrl+Break (Ctrl+Pause, of Ctrl+ScrollLock zonder Pause-toets) stopt het\n"
      "programma bij de volgende vraag of toets; het venster sluiten stopt het meteen.\n"
      "Een antwoord typen: Backspace wist het laatste teken, Esc wist het antwoord,\n"
      "Enter aanvaardt.\n"
      "\n"
      "Muis: het wieltje zet het tempo van een tekening, van volle snelheid tot 100\n"
      "punten per seconde (omhoog is sneller); de rechterknop bewaart een\n"
      "schermafdruk zoals PrintScreen. De titel toont de stap, stippen of verbonden,\n"
      "de getekende punten en het tempo; na een stop het precieze aantal punten op\n"
      "het scherm, dat orbitweave-render met die stap en dat aantal opnieuw tekent.\n"
      "\n"
      "Afsluitcode: 0 na een gewoon einde, 2 bij een foute opdrachtregel, 3 als er\n"
      "geen beeldscherm is voor het venster, 128 + N na signaal N (130 voor Ctrl+C),\n"
      "het foutnummer na een fatale fout (gemeld als \"Error N at pgm-ctr: L\").\n",
      dutch_command_line_words(),
      "'{}' is geen geheel getal van 1 tot en met 16",
      "'{}' is geen geheel getal van 1 tot en met 100000000",
      "de mapnaam is leeg",
      true,
  };
  // window_main takes the program's message set separately from this record, so its caller has to
  // pair the two in one language.
  return texts;
}

}  // namespace orbitweave
