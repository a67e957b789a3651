#include "flow/program_driver.h"

int main() { return orbitweave::run_program(orbitweave::english_messages()); }
