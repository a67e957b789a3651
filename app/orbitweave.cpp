/*
 * Runs the window program with the English messages and option texts.
 */
#include "app/window_program.h"

int main(int argc, char** argv) {
  return orbitweave::window_main(argc, argv, orbitweave::english_messages(), orbitweave::english_window_option_texts());
}
