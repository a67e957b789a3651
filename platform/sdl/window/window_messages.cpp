/*
 * Builds the window's texts, each in Dutch or English as the dutch flag says. The methods only
 * return strings; showing them is up to the caller. Most join fixed words with a value, and
 * run_title puts its line together from the run's state with the two number helpers.
 */
#include "platform/sdl/window/window_messages.h"

#include <charconv>

namespace orbitweave {
namespace {

// Digits in groups of three, joined by spaces: the same in both languages,
// and never mistaken for the increment's decimal point. Titles stay ASCII:
// X gets anything else right only in a program that has set its locale.
std::string grouped(std::uint64_t n) {
  const std::string digits = std::to_string(n);
  std::string text;
  for (std::size_t i = 0; i < digits.size(); ++i) {
    // A space goes in wherever the digits left are a multiple of three: 1234567 has 6 left at
    // index 1 and 3 at index 4, giving "1 234 567". Index 0 is skipped, so 500 gets no leading
    // space.
    if (i != 0 && (digits.size() - i) % 3 == 0) text += ' ';
    text += digits[i];
  }
  return text;
}

std::string shortest(double value) {
  char buffer[32];
  // Without a format or precision, to_chars writes the fewest digits that read back as the same
  // double, whatever the locale: 137.5 stays "137.5" and 120.0 becomes "120". The longest such
  // text is 24 characters, so the buffer suffices. No terminating zero is written, hence the end
  // pointer.
  const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  return std::string(buffer, end);
}

}  // namespace

std::string WindowMessages::screenshot_saved(const std::string& path) const {
  return (dutch ? "Schermafdruk opgeslagen: " : "Screenshot saved: ") + path;
}

std::string WindowMessages::screenshot_failed(const std::string& reason) const {
  return (dutch ? "Schermafdruk niet opgeslagen: " : "Screenshot not saved: ") + reason;
}

std::string WindowMessages::no_display(const std::string& display) const {
  std::string found;
  if (dutch) {
    found = display.empty() ? "geen beeldscherm gevonden"
                            : "geen beeldscherm gevonden (DISPLAY=" + display + " gaat niet open)";
    return found + ": zet DISPLAY (X11) of WAYLAND_DISPLAY, of start onder xvfb-run";
  }
  found = display.empty() ? "no display found" : "no display found (DISPLAY=" + display + " cannot be opened)";
  return found + ": set DISPLAY (X11) or WAYLAND_DISPLAY, or run under xvfb-run";
}

std::string WindowMessages::scale_too_large(int asked, int used) const {
  if (dutch) {
    return "schaal " + std::to_string(asked) + " past niet op het beeldscherm; het wordt " + std::to_string(used);
  }
  return "scale " + std::to_string(asked) + " does not fit the display; using " + std::to_string(used);
}

std::string WindowMessages::sound_lost() const {
  return dutch ? "het geluid is weggevallen; de tonen gaan stil verder" : "the sound device is gone; tunes go on silently";
}

std::string WindowMessages::display_lost() const {
  return dutch ? "de verbinding met het beeldscherm is verbroken; het programma stopt"
               : "the connection to the display is lost; the program ends";
}

std::string WindowMessages::run_title(const std::string& name, const RunTitle& run) const {
  std::string title = name + " - " + shortest(run.increment_degrees) + (dutch ? " graden, " : " degrees, ");
  title += run.linked ? (dutch ? "verbonden" : "linked") : (dutch ? "stippen" : "dots");
  title += " - ";
  // A stopped run ends here without its pace, and its count stays ungrouped so that it can be
  // copied as a plain number.
  if (run.stopped) {
    title += (dutch ? "gestopt na " : "stopped after ") + std::to_string(run.points) + (dutch ? " punten" : " points");
    return title;
  }
  title += grouped(run.points) + (dutch ? " punten - " : " points - ");
  // A running one at 137.5 degrees, linked, with 12000 points and pace 300 ends up as "name -
  // 137.5 degrees, linked - 12 000 points - 300 points a second". Pace 0 has words of its own, as
  // "0 points a second" would say the opposite.
  if (run.pace == 0) return title + (dutch ? "volle snelheid" : "full speed");
  return title + grouped(run.pace) + (dutch ? " punten per seconde" : " points a second");
}

}  // namespace orbitweave
