/*
 * Runs one session on a Platform: title and tune, a blinking wait for a key, then a loop of
 * questions, drawing and stop tone until the increment is 0. run_program makes a Program, whose
 * run() calls these phases in order and picks the way to shut down. Each phase sets step_ before
 * its work, so a FatalError from below can be reported with its place. Answers pass through state_
 * to one DrawingRun, reused for each drawing, while shown_ keeps what the picture's recipe needs.
 */
#include "flow/program_driver.h"

#include <optional>
#include <string>

#include "figure/drawing_run.h"
#include "flow/paced_drawing.h"
#include "flow/screen_recipe.h"
#include "flow/watched_drawing.h"
#include "base/pc_colours.h"
#include "base/program_stop.h"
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

// The driver's own variables, made at start and alive until the end.
struct DriverState {
  int blink_colour = pc_colours::light_cyan;  // or magenta
  double blink_mark_seconds = 0;
  std::string key_text;           // the last key read; empty: none
  double increment_degrees = 0;   // as typed, and as echoed
  double increment_radians = 0;   // what the arms turn by
  std::string link_answer;
};

// A whole number as the report writes it: a blank or a minus sign, then digits.
std::string signed_number_text(int n) {
  std::string text(1, n < 0 ? '-' : ' ');
  // Widened before negating, since the lowest int has no positive counterpart: with a 32-bit int,
  // -2147483648 becomes a minus sign followed by 2147483648.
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
        surface_(platform),
        keyboard_(platform),
        console_(surface_, keyboard_),
        tunes_(platform) {}

  // Two ways lead to normal_end and a result of 0: prompt_loop returns on an increment of 0, or a
  // ProgramEnd unwinds out of a phase. A FatalError returns its own code instead, after being
  // handed the step that was current when it was thrown.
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

  // The last run's, once it has a point; empty before.
  std::string recipe() const {
    // The recipe reads shown_ and not state_, because the next question overwrites
    // state_.increment_degrees while the finished drawing is still on the screen.
    if (!run_ || run_->points() == 0) return {};
    return screen_recipe(messages_.program_name, shown_.increment_degrees, shown_.link, run_->points(),
                         &messages_.parameter_text == &dutch_parameter_text());
  }

 private:
  void start() {
    step_ = step_load_parameters;
    // Done before the screen mode is set, so a bad parameter stops the program under
    // step_load_parameters with the screen not yet switched.
    run_.emplace(surface_, messages_.parameter_text);
    step_ = step_screen_mode;
    surface_.set_screen_mode();
  }

  void introduction() {
    step_ = step_title;
    surface_.locate(3, 1);
    surface_.set_colour(pc_colours::light_cyan);
    console_.print_text(messages_.title_line);
    console_.end_line();

    step_ = step_introduction;
    surface_.locate(7, 1);
    surface_.set_colour(pc_colours::light_grey);
    for (const std::string_view row : messages_.intro_rows) {
      if (!row.empty()) console_.print_text(row);
      console_.end_line();
    }

    step_ = step_introduction_tune;
    tunes_.play_tune(introduction_tune);

    step_ = step_credits;
    surface_.set_colour(pc_colours::yellow);
    surface_.locate(24, 17);
    console_.print_text(messages_.credits_line);
    console_.end_line();
  }

  void press_key_loop() {
    step_ = step_press_key;
    state_.blink_colour = pc_colours::light_cyan;
    state_.key_text.clear();
    // A key is looked for only after the wait, so the line is painted at least once, and each
    // further pass repaints it in the other colour.
    while (state_.key_text.empty()) {
      surface_.set_colour(state_.blink_colour);
      surface_.locate(27, 18);
      console_.print_text(messages_.press_key_line);
      console_.end_line();
      state_.blink_mark_seconds = keyboard_.clock_seconds();
      keyboard_.wait_blink(state_.blink_mark_seconds, blink_period_seconds);
      state_.blink_colour =
          state_.blink_colour == pc_colours::light_cyan ? pc_colours::magenta : pc_colours::light_cyan;
      state_.key_text = keyboard_.poll_key();
    }
    state_.key_text.clear();
    surface_.clear_screen();
  }

  void prompt_loop() {
    for (;;) {
      step_ = step_increment_question;
      surface_.locate(1, 1);
      surface_.set_colour(pc_colours::light_cyan);
      state_.increment_degrees = console_.input_number(messages_.increment_prompt);
      // The loop's only plain way out; the other exits are exceptions, caught in run().
      if (state_.increment_degrees == 0) return;

      step_ = step_link_hint;
      console_.end_line();
      console_.end_line();
      surface_.set_colour(pc_colours::light_grey);
      console_.print_text(messages_.link_hint_line);
      console_.end_line();

      step_ = step_link_question;
      surface_.set_colour(pc_colours::light_cyan);
      // Goes back up to the row above the hint, counted from the cursor and not from a fixed row.
      // With a one-row hint on row 4, end_line leaves the cursor on row 5, and the question goes
      // on row 3.
      surface_.locate(surface_.cursor_row() - 2, 1);
      state_.link_answer = console_.input_text(messages_.link_prompt);

      step_ = step_echo;
      surface_.clear_screen();
      surface_.set_colour(pc_colours::cyan);
      console_.print_number(state_.increment_degrees);
      console_.end_line();

      step_ = step_to_radians;
      state_.increment_radians = degrees_to_radians(state_.increment_degrees);

      drawing_run();

      step_ = step_stop_tone;
      tunes_.play_tune(stop_tone);
      step_ = step_stop_key;
      state_.key_text = keyboard_.wait_keys(1);
      // Reached only when wait_keys returns; an exception during the wait skips it. The drawing
      // has not been cleared yet at this point.
      if (options_.run_watch != nullptr) options_.run_watch->run_left();
    }
  }

  void drawing_run() {
    step_ = step_star;
    run_->draw_star();
    step_ = step_star_pause;
    keyboard_.pause_seconds(star_pause_seconds);
    step_ = step_first_point;
    // Only an answer of exactly "-" links the points; an empty answer or "--" does not.
    run_->start_path(state_.increment_radians, state_.link_answer == link_marker);
    // Recorded after start_path returns, so an increment refused there with an exception reaches
    // neither the recipe nor run_started.
    shown_ = {state_.increment_degrees, state_.link_answer == link_marker};
    if (options_.run_started) options_.run_started(state_.increment_degrees, state_.link_answer == link_marker);
    step_ = step_drawing;
    // A watcher takes precedence: when one is set, points_per_second is not looked at.
    if (options_.run_watch != nullptr) {
      state_.key_text = draw_watched(platform_, keyboard_, *run_, *options_.run_watch,
                                     {state_.increment_degrees, state_.link_answer == link_marker});
      return;
    }
    // Zero means full speed, which also keeps to draw_paced's rule of at least one point a second.
    if (options_.points_per_second != 0) {
      state_.key_text = draw_paced(platform_, keyboard_, *run_, options_.points_per_second).key_text;
      return;
    }
    // Out of line (flow/paced_drawing.cpp): on the web page every call made
    // within run()'s try goes out through JavaScript, and the loop's must not.
    state_.key_text = draw_until_key(platform_, keyboard_, *run_);
  }

  // Queued notes sound to their end, unless the user closed the window.
  void let_tunes_finish() {
    // ProgramEnd has to be caught here, because both callers run outside the reach of run()'s own
    // handlers; if it escaped, the keyboard would not be released. It ends in silence_now, as a
    // platform already closing does.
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
    // Unlike normal_end, this restores the screen first, so the report is written after the
    // drawing screen has been left. The tunes still get their time before the report appears.
    surface_.restore_screen_mode();
    let_tunes_finish();
    report << fatal_error_report(error.code(), error.location()) << '\n';
    if (!error.cause().empty()) report << error.cause() << '\n';
    report.flush();
    keyboard_.release();
    if (options_.fatal_error_seen) options_.fatal_error_seen(error);
  }

  // Members are built in this order and destroyed in reverse: console_ needs surface_ and
  // keyboard_ to exist already, and run_ draws on surface_. The platform and messages are only
  // referred to, so the caller must keep them alive; the options are copied, but run_watch in them
  // still points to the caller's object.
  Platform& platform_;
  const MessageSet& messages_;
  const ProgramOptions options_;
  Surface surface_;
  Keyboard keyboard_;
  TextConsole console_;
  TunePlayer tunes_;
  std::optional<DrawingRun> run_;  // made at the first step, whose errors it may raise
  DriverState state_;
  int step_ = 0;
  struct {
    double increment_degrees = 0;
    bool link = false;
  } shown_;  // the run on the screen, for its recipe
};

}  // namespace

// Location 0 means not known and is left out: code 5 alone gives "Error 5", while code 6 at step
// 15 gives "Error 6 at pgm-ctr: 15". The blank before each number comes from signed_number_text.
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
  // Pictures of the screen say what drew it while the program lives.
  struct Described {
    Platform& platform;
    // Runs before program is destroyed, since described is declared after it, and also when run()
    // throws. The callback set below refers to program and must not outlive it.
    ~Described() { platform.describe_pictures({}); }
  } described{platform};
  platform.describe_pictures([&program] { return program.recipe(); });
  return program.run(report);
}

}  // namespace orbitweave
