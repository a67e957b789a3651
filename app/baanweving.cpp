/*
 * Runs the window program with the Dutch messages and option texts.
 */
#include "app/window_program.h"

int main(int argc, char** argv) {
  return orbitweave::window_main(argc, argv, orbitweave::dutch_messages(), orbitweave::dutch_window_option_texts());
}
