// The window's own messages, in English or Dutch: what the screenshot key
// did, why no window opened, a scale brought down to fit, and the title
// that tells what a drawing run shows.
//
//   WindowMessages messages{settings.dutch};
//   std::fprintf(stderr, "%s\n", messages.screenshot_failed(reason).c_str());
//   messages.run_title("orbitweave", {.increment_degrees = 137.5, .points = 5000, .stopped = true});
//     // "orbitweave - 137.5 degrees, dots - stopped after 5000 points"
#pragma once

#include <cstdint>
#include <string>

namespace orbitweave {

// A drawing run as the title tells it.
struct RunTitle {
  double increment_degrees = 0;
  bool linked = false;
  std::uint64_t points = 1;   // the first point included
  bool stopped = false;       // else running, at `pace`
  std::uint32_t pace = 0;     // points a second; 0: full speed
};

struct WindowMessages {
  bool dutch = false;

  std::string screenshot_saved(const std::string& path) const;
  std::string screenshot_failed(const std::string& reason) const;
  // `display`: the value of DISPLAY that could not be opened; empty when
  // neither DISPLAY nor WAYLAND_DISPLAY is set.
  std::string no_display(const std::string& display) const;
  std::string scale_too_large(int asked, int used) const;
  std::string sound_lost() const;
  std::string display_lost() const;
  // While the run goes, its points in groups of three; once stopped, the
  // exact count as the render tool's --points takes it, and the increment
  // always as --increment takes it (the shortest text of the same number).
  std::string run_title(const std::string& name, const RunTitle& run) const;
};

}  // namespace orbitweave
