/*
 * Composes the window's messages in Dutch or English, reading the `dutch` flag at each call and
 * returning a new string without a line end, which the caller has to print.
 */
#include "platform/sdl/window/window_messages.h"

namespace orbitweave {

std::string WindowMessages::screenshot_saved(const std::string& path) const {
  return (dutch ? "Schermafdruk opgeslagen: " : "Screenshot saved: ") + path;
}

std::string WindowMessages::screenshot_failed(const std::string& reason) const {
  return (dutch ? "Schermafdruk niet opgeslagen: " : "Screenshot not saved: ") + reason;
}

// An empty `display` leaves the parenthesis out, as there is no value to quote; ":7" gives "no
// display found (DISPLAY=:7 cannot be opened): set DISPLAY (X11) ...".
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

// The two numbers are worded, not compared: 5 and 3 give "scale 5 does not fit the display; using
// 3".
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

}  // namespace orbitweave
