// The explorer's state and what its keys and the wheel do to it, without a
// window: the desktop and web front ends turn their events into
// ExplorerEvents, hand them over, and draw what the state then says.
//
//   Explorer explorer({.increment_text = "721", .link = false, .points = 1000000});
//   ExplorerReply reply = explorer.handle(key_event(ExplorerKey::up, {.shift = true}));
//   explorer.figure().increment_text;       // "721.1"
//   explorer.shown_points();                // all of them, or fewer while filling
//   explorer.handle(tick_event(16'667));    // virtual time: the pace's fill goes on
//   explorer.status_line(texts);            // what the status line says
//   explorer.handle(character_event('p'));  // exactly one period: 360 000 points for 721
//
// Every change of increment, link or points is a new figure in the history
// (back and forth as in a web browser: a change after going back drops what
// lay ahead). A typed increment becomes a figure on Enter, only when it
// reads as a number.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "explore/explorer_texts.h"

namespace orbitweave {

inline constexpr std::uint64_t explorer_min_points = 1;
// Counts per pixel and the render tool's density both hold 32 bits.
inline constexpr std::uint64_t explorer_max_points = 4294967295;
inline constexpr std::uint64_t explorer_min_pace = 1;
inline constexpr std::uint64_t explorer_max_pace = 100000000;
inline constexpr std::size_t explorer_history_limit = 1000;

// What is drawn: the recipe of the render tool's --increment, --link, --points.
struct ExplorerFigure {
  std::string increment_text = "721";  // as typed, and as the command gives it
  double increment = 721;              // what the text reads as
  bool link = false;
  std::uint64_t points = 1000000;

  bool operator==(const ExplorerFigure&) const = default;
};

enum class ExplorerView { screen, smooth, density };
inline constexpr int explorer_view_count = 3;

enum class ExplorerKey {
  character,  // a typed character: ExplorerEvent::character
  up, down, left, right, page_up, page_down,
  tab, enter, escape, backspace, f1, f11,
};

struct KeyModifiers {
  bool shift = false, ctrl = false, alt = false;
};

struct ExplorerEvent {
  enum class Kind { key, wheel, tick } kind = Kind::key;
  ExplorerKey key = ExplorerKey::character;
  char character = 0;   // ASCII, for ExplorerKey::character
  KeyModifiers modifiers;
  int wheel = 0;                    // notches, positive away from the user
  std::uint64_t microseconds = 0;  // for a tick: virtual time passed
};

ExplorerEvent key_event(ExplorerKey key, KeyModifiers modifiers = {});
ExplorerEvent character_event(char character, KeyModifiers modifiers = {});
ExplorerEvent wheel_event(int notches, KeyModifiers modifiers = {});
ExplorerEvent tick_event(std::uint64_t microseconds);

// What the front end is to do after an event; `redraw` when what is shown
// (figure, view, points shown or status line) changed.
struct ExplorerReply {
  enum class Action { none, save_picture, save_svg, copy_command, toggle_fullscreen, quit } action = Action::none;
  bool redraw = false;
};

class Explorer {
 public:
  explicit Explorer(const ExplorerFigure& figure = {}, ExplorerView view = ExplorerView::density);

  ExplorerReply handle(const ExplorerEvent& event);

  const ExplorerFigure& figure() const { return history_[position_]; }
  ExplorerView view() const { return view_; }
  std::uint64_t pace() const { return pace_; }
  bool watching() const { return watching_; }
  // The points to show now: all of them, or while filling those the pace
  // has reached (at least the first).
  std::uint64_t shown_points() const;
  bool filling() const { return watching_ && shown_points() < figure().points; }
  bool editing() const { return editing_; }
  const std::string& field() const { return field_; }
  bool help_shown() const { return help_; }
  std::size_t history_size() const { return history_.size(); }
  std::size_t history_position() const { return position_; }

  // A line the status shows until the next change (a saved file's name).
  void set_message(std::string message) { message_ = std::move(message); }
  void set_pace(std::uint64_t points_per_second);

  std::string status_line(const ExplorerTexts& texts) const;

 private:
  ExplorerReply handle_key(const ExplorerEvent& event);
  ExplorerReply handle_field(const ExplorerEvent& event);
  ExplorerReply nudge(int steps, int power);
  ExplorerReply change(ExplorerFigure figure);
  ExplorerReply next_view(int direction);
  ExplorerReply one_period();
  void restart_fill() { elapsed_us_ = 0; }

  std::vector<ExplorerFigure> history_;
  std::size_t position_ = 0;
  ExplorerView view_;
  std::uint64_t pace_ = 20000;  // points a second while watching
  bool watching_ = false;
  std::uint64_t elapsed_us_ = 0;  // of the fill
  bool editing_ = false;
  bool field_error_ = false;
  std::string field_;
  bool help_ = false;
  std::string message_;
  bool no_period_ = false;  // P found the period too long, until the next change
};

// The digits of n grouped in threes with a thin space: "1 000 000".
std::string grouped_count(std::uint64_t n);

}  // namespace orbitweave
