#include "flow/program_driver.h"

#include <cmath>

#include "figure/figure_parameters.h"
#include "figure/path_stepper.h"
#include "flow/paced_drawing.h"
#include "platform/program_stop.h"
#include "services/graphics/surface.h"
#include "services/keyboard/keyboard.h"
#include "services/text/text_console.h"
#include "services/tune/tune_player.h"

namespace orbitweave {
namespace {

constexpr std::string_view introduction_tune = "l21o3c+ef+g+>c<g+f+e-c";
constexpr std::string_view stop_tone = "o4l12d";
constexpr std::string_view link_marker = "-";
constexpr double blink_period_seconds = 0.5;
constexpr double star_pause_seconds = 1;

// A whole number as the report writes it: a blank or a minus sign, then digits.
std::string signed_number_text(int n) {
  std::string text(1, n < 0 ? '-' : ' ');
  text += std::to_string(n < 0 ? -static_cast<long long>(n) : static_cast<long long>(n));
  return text;
}

// Everything the program owns, made once at start and alive until the end.
class Program {
 public:
  Program(Platform& platform, const MessageSet& messages, const ProgramOptions& options)
      : platform_(platform),
        messages_(messages),
        options_(options),
        reader_(messages.parameter_text),
        surface_(platform),
        keyboard_(platform),
        console_(surface_, keyboard_),
        tunes_(platform),
        path_(surface_, reader_, figure_) {}

  int run(std::ostream& report) {
    try {
      start();
      introduction();
      press_key_loop();
      prompt_loop();
    } catch (const ProgramEnd&) {
    } catch (FatalError& error) {
      error.at(step_);
      fatal_error_stop(error, report);
      return error.code();
    }
    normal_end();
    return 0;
  }

 private:
  void start() {
    step_ = step_load_parameters;
    load_figure_parameters(reader_, figure_);
    state_.pi = 4 * std::atan(1.0);
    state_.centre_x = 320;
    state_.centre_y = 240;
    step_ = step_screen_mode;
    surface_.set_screen_mode();
  }

  void introduction() {
    step_ = step_title;
    surface_.locate(3, 1);
    surface_.set_colour(11);
    console_.print_text(messages_.title_line);
    console_.end_line();

    step_ = step_introduction;
    surface_.locate(7, 1);
    surface_.set_colour(7);
    for (const std::string_view row : messages_.intro_rows) {
      if (!row.empty()) console_.print_text(row);
      console_.end_line();
    }

    step_ = step_introduction_tune;
    tunes_.play_tune(introduction_tune);

    step_ = step_credits;
    surface_.set_colour(14);
    surface_.locate(24, 17);
    console_.print_text(messages_.credits_line);
    console_.end_line();
  }

  void press_key_loop() {
    step_ = step_press_key;
    state_.blink_colour = 11;
    state_.key_text.clear();
    while (state_.key_text.empty()) {
      surface_.set_colour(static_cast<int>(state_.blink_colour));
      surface_.locate(27, 18);
      console_.print_text(messages_.press_key_line);
      console_.end_line();
      state_.blink_mark = keyboard_.clock_seconds();
      keyboard_.wait_blink(state_.blink_mark, blink_period_seconds);
      state_.blink_colour = state_.blink_colour == 11 ? 5 : 11;
      state_.key_text = keyboard_.poll_key();
    }
    state_.key_text.clear();
    surface_.clear_screen();
  }

  void prompt_loop() {
    for (;;) {
      step_ = step_increment_question;
      surface_.locate(1, 1);
      surface_.set_colour(11);
      state_.increment = console_.input_number(messages_.increment_prompt);
      if (state_.increment == 0) return;

      step_ = step_link_hint;
      console_.end_line();
      console_.end_line();
      surface_.set_colour(7);
      console_.print_text(messages_.link_hint_line);
      console_.end_line();

      step_ = step_link_question;
      surface_.set_colour(11);
      surface_.locate(surface_.cursor_row() - 2, 1);
      state_.link_answer = console_.input_text(messages_.link_prompt);

      step_ = step_echo;
      surface_.clear_screen();
      surface_.set_colour(3);
      console_.print_number(state_.increment);
      console_.end_line();

      step_ = step_to_radians;
      state_.increment = (state_.increment * state_.pi) / 180;

      drawing_run();

      step_ = step_stop_tone;
      tunes_.play_tune(stop_tone);
      step_ = step_stop_key;
      state_.key_text = keyboard_.wait_keys(1);
    }
  }

  void drawing_run() {
    step_ = step_star;
    path_.draw_star(state_.centre_x, state_.centre_y);
    step_ = step_star_pause;
    keyboard_.pause_seconds(star_pause_seconds);
    step_ = step_first_point;
    path_.start_path(state_.increment, state_.link_answer == link_marker, state_.centre_x, state_.centre_y);
    step_ = step_drawing;
    if (options_.points_per_second != 0) {
      state_.key_text = draw_paced(platform_, keyboard_, path_, options_.points_per_second).key_text;
      return;
    }
    do {
      path_.step_path();
      state_.key_text = keyboard_.poll_key();
    } while (state_.key_text.empty());
  }

  // Queued notes sound to their end, unless the user closed the window.
  void let_tunes_finish() {
    try {
      if (!platform_.closing()) {
        tunes_.finish_tunes();
        return;
      }
    } catch (const ProgramEnd&) {
    }
    tunes_.silence_now();
  }

  void normal_end() {
    let_tunes_finish();
    keyboard_.release();
    surface_.restore_screen_mode();
  }

  void fatal_error_stop(const FatalError& error, std::ostream& report) {
    surface_.restore_screen_mode();
    let_tunes_finish();
    report << fatal_error_report(error.code(), error.location()) << '\n';
    if (!error.cause().empty()) report << error.cause() << '\n';
    report.flush();
    keyboard_.release();
  }

  Platform& platform_;
  const MessageSet& messages_;
  const ProgramOptions options_;
  ParameterReader reader_;
  FigureParameters figure_;
  Surface surface_;
  Keyboard keyboard_;
  TextConsole console_;
  TunePlayer tunes_;
  PathStepper path_;
  DriverState state_;
  int step_ = 0;
};

}  // namespace

std::string fatal_error_report(int code, int location) {
  std::string text = "Error" + signed_number_text(code);
  if (location != 0) text += " at pgm-ctr:" + signed_number_text(location);
  return text;
}

int run_program(Platform& platform, const MessageSet& messages, std::ostream& report) {
  return run_program(platform, messages, report, ProgramOptions{});
}

int run_program(Platform& platform, const MessageSet& messages, std::ostream& report, const ProgramOptions& options) {
  Program program(platform, messages, options);
  return program.run(report);
}

}  // namespace orbitweave
