/*
 * Holds the explorer's state and alters it by events, without drawing anything. Ticks, wheel
 * notches and keys enter through handle, which answers with a redraw flag or an action for the
 * caller to carry out. New figures go through change, which adds them to a history and restarts
 * the fill; stepping back and forward only moves the position in that history. The view, the pace
 * and the typed field lie outside it, so going back does not bring them back. The status line is
 * built from the same state on request.
 */
#include "explore/explorer.h"

#include <algorithm>

#include "explore/decimal_nudge.h"
#include "figure/figure_parameters.h"
#include "figure/figure_period.h"
#include "services/command_line/option_values.h"

namespace orbitweave {
namespace {

// The nudge's power of ten by modifier: none 1, Shift 0.1, Ctrl 0.01, both 0.001.
int nudge_power(KeyModifiers modifiers) {
  // Tested first, since the single tests below would match the two keys together as well.
  if (modifiers.ctrl && modifiers.shift) return -3;
  if (modifiers.ctrl) return -2;
  if (modifiers.shift) return -1;
  return 0;
}

// Lets through the characters of a decimal number but not their order: "1-e" can be typed, and is
// judged only on Enter.
bool field_character(char c) {
  return (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E';
}

constexpr std::size_t max_field = 40;

}  // namespace

ExplorerEvent key_event(ExplorerKey key, KeyModifiers modifiers) {
  ExplorerEvent event;
  event.key = key;
  event.modifiers = modifiers;
  return event;
}
ExplorerEvent character_event(char character, KeyModifiers modifiers) {
  ExplorerEvent event = key_event(ExplorerKey::character, modifiers);
  event.character = character;
  return event;
}
ExplorerEvent wheel_event(int notches, KeyModifiers modifiers) {
  ExplorerEvent event;
  event.kind = ExplorerEvent::Kind::wheel;
  event.modifiers = modifiers;
  event.wheel = notches;
  return event;
}
ExplorerEvent tick_event(std::uint64_t microseconds) {
  ExplorerEvent event;
  event.kind = ExplorerEvent::Kind::tick;
  event.microseconds = microseconds;
  return event;
}

// Starting the history with the given figure means there is a current one from the first call on.
Explorer::Explorer(const ExplorerFigure& figure, ExplorerView view) : history_{figure}, view_(view) {}

std::uint64_t Explorer::shown_points() const {
  const std::uint64_t all = figure().points;
  if (!watching_) return all;
  // The product is taken in 128 bits: at 10^9 points a second, 64 bits would wrap after about
  // 18,447 seconds. For example, 1000 a second after 2,500,000 microseconds gives 2500 points. The
  // clamp is done before narrowing and shows at least one point.
  __extension__ using Wide = unsigned __int128;
  const Wide reached = static_cast<Wide>(pace_) * elapsed_us_ / 1000000;
  return static_cast<std::uint64_t>(std::clamp<Wide>(reached, 1, all));
}

void Explorer::set_pace(std::uint64_t points_per_second) {
  pace_ = std::clamp(points_per_second, explorer_min_pace, explorer_max_pace);
}

ExplorerReply Explorer::handle(const ExplorerEvent& event) {
  switch (event.kind) {
    case ExplorerEvent::Kind::tick: {
      if (!filling()) return {};
      const std::uint64_t before = shown_points();
      // The time is added even when no further point is due yet, so short ticks add up instead of
      // being lost.
      elapsed_us_ += event.microseconds;
      return {.redraw = shown_points() != before};
    }
    case ExplorerEvent::Kind::wheel:
      if (event.wheel == 0) return {};
      if (event.modifiers.alt) {
        // The pace doubles or halves by notch.
        std::uint64_t pace = pace_;
        // Three notches up make 1000 into 8000 and three down make it 125, before set_pace applies
        // its limits.
        for (int i = 0; i < std::abs(event.wheel); ++i) pace = event.wheel > 0 ? pace * 2 : pace / 2;
        set_pace(pace);
        return {.redraw = true};
      }
      return nudge(event.wheel, nudge_power(event.modifiers));
    case ExplorerEvent::Kind::key:
      // While a number is being typed, keys belong to the field, so a q there does not quit.
      return editing_ ? handle_field(event) : handle_key(event);
  }
  return {};
}

ExplorerReply Explorer::handle_key(const ExplorerEvent& event) {
  const KeyModifiers m = event.modifiers;
  const int power = nudge_power(m);
  switch (event.key) {
    case ExplorerKey::up: return nudge(1, power);
    case ExplorerKey::down: return nudge(-1, power);
    case ExplorerKey::right:
      if (m.alt) {
        // Alt+Right goes forward again after a step back; at the newest figure there is nowhere to
        // go.
        if (position_ + 1 >= history_.size()) return {};
        ++position_;
        restart_fill();
        message_.clear();
        return {.redraw = true};
      }
      return nudge(1, power);
    case ExplorerKey::left:
      if (!m.alt) return nudge(-1, power);
      // Alt+Left steps back through the history just as Backspace does.
      [[fallthrough]];
    case ExplorerKey::backspace:
      if (position_ == 0) return {};
      --position_;
      restart_fill();
      message_.clear();
      return {.redraw = true};
    // Ten whole degrees, whatever modifiers are held.
    case ExplorerKey::page_up: return nudge(10, 0);
    case ExplorerKey::page_down: return nudge(-10, 0);
    case ExplorerKey::tab: return next_view(m.shift ? -1 : 1);
    case ExplorerKey::enter:
      if (m.alt) return {.action = ExplorerReply::Action::toggle_fullscreen};
      editing_ = true;
      field_error_ = false;
      field_.clear();
      return {.redraw = true};
    case ExplorerKey::f11: return {.action = ExplorerReply::Action::toggle_fullscreen};
    case ExplorerKey::f1:
      help_ = !help_;
      return {.redraw = true};
    case ExplorerKey::escape:
      // With the help open, Escape only closes it; the next one quits.
      if (help_) {
        help_ = false;
        return {.redraw = true};
      }
      return {.action = ExplorerReply::Action::quit};
    case ExplorerKey::character: break;
  }
  if (m.ctrl || m.alt) return {};
  const char c = event.character;
  // A digit or point opens the field with that character already in it. A sign does not, because +
  // and - change the number of points; a negative number starts from Enter.
  if ((c >= '0' && c <= '9') || c == '.') {
    editing_ = true;
    field_error_ = false;
    field_.assign(1, c);
    return {.redraw = true};
  }
  switch (c) {
    case 'l': case 'L': {
      ExplorerFigure next = figure();
      next.link = !next.link;
      return change(next);
    }
    case '+': case '=': case '-': case '_': {
      ExplorerFigure next = figure();
      const bool more = c == '+' || c == '=';
      // Compared with half the limit before doubling, so that 3,000,000,000 goes to the limit of
      // 4,294,967,295 and not past it. Halving 1 gives 0, which the clamp lifts to the minimum.
      next.points = std::clamp(more ? (next.points > explorer_max_points / 2 ? explorer_max_points : next.points * 2)
                                    : next.points / 2,
                               explorer_min_points, explorer_max_points);
      // At either limit the figure stays the same, and no duplicate goes into the history.
      if (next.points == figure().points) return {};
      return change(next);
    }
    case ' ':
      watching_ = !watching_;
      restart_fill();
      return {.redraw = true};
    case '?':
      help_ = !help_;
      return {.redraw = true};
    case 's': case 'S': return {.action = ExplorerReply::Action::save_picture};
    case 'c': case 'C': return {.action = ExplorerReply::Action::copy_command};
    case 'v': case 'V': return {.action = ExplorerReply::Action::save_svg};
    case 'p': case 'P': return one_period();
    case 'f': case 'F': return {.action = ExplorerReply::Action::toggle_fullscreen};
    case 'q': case 'Q': return {.action = ExplorerReply::Action::quit};
    default: return {};
  }
}

ExplorerReply Explorer::handle_field(const ExplorerEvent& event) {
  switch (event.key) {
    case ExplorerKey::escape:
      editing_ = false;
      field_.clear();
      return {.redraw = true};
    case ExplorerKey::backspace:
      if (!field_.empty()) field_.pop_back();
      field_error_ = false;
      return {.redraw = true};
    case ExplorerKey::enter: {
      double value = 0;
      // A text that is no number keeps the field open with its contents, so it can be corrected;
      // the next edit takes the error away.
      if (read_decimal(field_, value) != ValueReading::ok) {
        field_error_ = true;
        return {.redraw = true};
      }
      editing_ = false;
      ExplorerFigure next = figure();
      next.increment_text = field_;
      next.increment = value;
      field_.clear();
      return change(next);
    }
    case ExplorerKey::character:
      if (!field_character(event.character) || field_.size() >= max_field) return {};
      field_ += event.character;
      field_error_ = false;
      return {.redraw = true};
    default: return {};
  }
}

// Moves by steps x 10^power, so 1 and -2 add 0.01. Counting on the text keeps repeated steps of
// 0.1 from gathering binary rounding errors; the double is read afresh from the result. If either
// step fails, the figure stays as it is.
ExplorerReply Explorer::nudge(int steps, int power) {
  ExplorerFigure next = figure();
  if (!nudge_decimal(next.increment_text, steps, power)) return {};
  double value = 0;
  if (read_decimal(next.increment_text, value) != ValueReading::ok) return {};
  next.increment = value;
  return change(next);
}

ExplorerReply Explorer::change(ExplorerFigure next) {
  // Drops the figures ahead of the position: with five entries and position 2, entries 3 and 4 go
  // and the new figure becomes entry 3.
  history_.resize(position_ + 1);
  history_.push_back(std::move(next));
  // The oldest figure makes room. Erasing it shifts the indexes by one, so the position is set
  // only afterwards.
  if (history_.size() > explorer_history_limit) history_.erase(history_.begin());
  position_ = history_.size() - 1;
  restart_fill();
  message_.clear();
  no_period_ = false;
  return {.redraw = true};
}

// The figure's period in exact arithmetic. The rates are the same in both
// languages' parameter texts.
ExplorerReply Explorer::one_period() {
  FigurePeriod period;
  if (!figure_period(figure().increment_text, english_parameter_text(), period) || !period.fits ||
      period.points > explorer_max_points) {
    // The figure stays as it is; the status line gives the reason in place of the hint until a new
    // figure clears the flag.
    no_period_ = true;
    return {.redraw = true};
  }
  ExplorerFigure next = figure();
  next.points = std::max(period.points, explorer_min_points);
  return change(next);
}

ExplorerReply Explorer::next_view(int direction) {
  // Adding the count first keeps the remainder from going negative: with three views, stepping
  // back from 0 gives (0 - 1 + 3) % 3 = 2, the last one.
  const int view = (static_cast<int>(view_) + direction + explorer_view_count) % explorer_view_count;
  view_ = static_cast<ExplorerView>(view);
  return {.redraw = true};
}

std::string grouped_count(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string grouped;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes before a digit when the digits from it to the end are a multiple of three:
    // 1234567 becomes "1 234 567". The test on i keeps 100 from starting with one.
    if (i > 0 && (digits.size() - i) % 3 == 0) grouped += ' ';
    grouped += digits[i];
  }
  return grouped;
}

std::string Explorer::status_line(const ExplorerTexts& texts) const {
  std::string line;
  if (editing_) {
    line.append(texts.typing).append(" ").append(field_).append("_");
    if (field_error_) line.append("   ").append(texts.not_a_number);
    return line;
  }
  const ExplorerFigure& shown = figure();
  line.append(shown.increment_text).append("\xC2\xB0   ");
  line.append(shown.link ? texts.lines : texts.dots).append("   ");
  if (filling()) line.append(grouped_count(shown_points())).append(" / ");
  line.append(grouped_count(shown.points)).append(" ").append(texts.points).append("   ");
  FigurePeriod period;
  // Only `fits` is asked for here, so a period above the point limit is still shown although
  // one_period would refuse it.
  if (figure_period(shown.increment_text, english_parameter_text(), period) && period.fits) {
    line.append(texts.period).append(" ").append(grouped_count(period.points)).append("   ");
  }
  line.append(texts.view).append(" ").append(texts.view_names[static_cast<int>(view_)]).append("   ");
  line.append(texts.pace).append(" ").append(grouped_count(pace_)).append(texts.per_second);
  if (watching_) line.append(" (").append(texts.watching).append(")");
  const std::string_view hint = no_period_ ? texts.no_period : texts.help_hint;
  // A message takes the place of the hint until it is cleared.
  line.append("   ").append(message_.empty() ? std::string(hint) : message_);
  return line;
}

}  // namespace orbitweave
