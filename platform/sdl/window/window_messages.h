// The window's own messages, in English or Dutch: what the screenshot key
// did, why no window opened, a scale brought down to fit.
//
//   WindowMessages messages{settings.dutch};
//   std::fprintf(stderr, "%s\n", messages.screenshot_failed(reason).c_str());
#pragma once

#include <string>

namespace orbitweave {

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
};

}  // namespace orbitweave
