/*
 * Holds the program's texts as two tables, one English and one Dutch, each tied to the figure
 * parameters of its language. A table is built on the first call of its function, and later calls
 * return the same object. The initialisers are positional, so their order must follow the fields
 * of MessageSet: two neighbouring texts swapped by mistake would still compile.
 */
#include "flow/message_set.h"

namespace orbitweave {

// Byte 248 (\xF8) is the degree sign of code page 437.

const MessageSet& english_messages() {
  // A hex escape takes in every hex digit that follows it, so the character after \xF8 must not be
  // 0 to 9 or a to f. Here a closing quote or a comma ends it.
  static const MessageSet messages{
      "orbitweave",
      "   orbitweave: Path of a satellite of a planet of a star",
      {
          "   Actually, MetaPath of a description point on that path",
          "",
          "   Attractor-like path-fill depending on",
          "   angular increment of that description point",
          "",
          "   The satellite path itself is not periodical (or after many ",
          "   cycles): check with small increments around 1\xF8",
          "   Some metapaths (large increments) do prove periodical",
          "",
          "-> Try small and large increments, also, multiples of 90 and 360\xF8,",
          "   and small deviations, eg: 720, 721, 3600, 3600.1 ...",
          "-> Press a key to interrupt, and again to enter new increment",
      },
      " orbitweave, version 1.0 ",
      "-> Press a key...   ",
      "-> Angular increment (0=END) ? ",
      "   (Type '-' to link path points)",
      "-> Link path points ? ",
      english_parameter_text(),
  };
  // The object is static and its views point into string literals, so callers may hold on to the
  // reference instead of copying the table.
  return messages;
}

// The number of introduction rows may differ between languages, since the driver walks the vector:
// 10 here against 12 in English. Starting at row 7, the English rows end at row 18, clear of the
// credits on row 24.
const MessageSet& dutch_messages() {
  static const MessageSet messages{
      "baanweving",
      "   baanweving: Baan van satelliet van planeet van ster.",
      {
          "   MetaBaan van beschrijvend punt op die baan.",
          "   Attractorachtige baanvulling naargelang",
          "   hoekincrement van beschrijvend punt. ",
          "   De satellietbaan is zelf niet periodiek (niet gesloten:",
          "   te zien met kleine hoekincrementen)",
          "   Sommige metabanen (met grote hoeken) blijken dat wel te zijn",
          "",
          "-> Probeer kleine en grote hoeken, ook veelvouden van",
          "   90 en 360 graden, en kleine afwijkers bv 720 en 721, 3600 en 3600.1 ...",
          "-> Druk toets om te onderbreken, en weer om nieuwe hoek te geven.",
      },
      " baanweving, versie 1.0  ",
      "-> Druk een toets...",
      "-> Hoekincrement (0=END) ? ",
      "   (Typ '-' om baanpunten te verbinden)",
      "-> Punten verbinden ? ",
      dutch_parameter_text(),
  };
  return messages;
}

}  // namespace orbitweave
