// The whole program: introduction, tune and blinking press-a-key line, then
// the question-and-draw loop until an increment of 0.
//
//   SimPlatform sim;                                   // or the real machine (app/)
//   std::ostringstream report;
//   int status = run_program(sim, dutch_messages(), report);
//   run_program(sim, english_messages(), report, {.points_per_second = 3000});
//
// Returns the exit status: 0 after a normal end (0 typed, Ctrl+Break, window
// closed), the error number after a fatal error, whose report
// "Error N at pgm-ctr: L" goes to `report` after the screen has been given back.
#pragma once

#include <iostream>
#include <string>

#include "flow/message_set.h"
#include "flow/program_options.h"
#include "platform/platform.h"

namespace orbitweave {

// Location numbers of a fatal error report: the step of the flow that failed.
enum DriverStep : int {
  step_load_parameters = 1,
  step_screen_mode = 3,
  step_title = 4,
  step_introduction = 5,
  step_introduction_tune = 6,
  step_credits = 7,
  step_press_key = 9,
  step_increment_question = 11,
  step_link_hint = 13,
  step_link_question = 14,
  step_echo = 15,
  step_to_radians = 16,
  step_star = 17,
  step_star_pause = 18,
  step_first_point = 19,
  step_drawing = 20,
  step_stop_tone = 21,
  step_stop_key = 22,
};

int run_program(Platform& platform, const MessageSet& messages, std::ostream& report = std::cerr);
int run_program(Platform& platform, const MessageSet& messages, std::ostream& report, const ProgramOptions& options);

// "Error 6 at pgm-ctr: 15", without a line end; the location only when known.
std::string fatal_error_report(int code, int location);

}  // namespace orbitweave
