// How the window looks and where its screenshots go.
//
//   WindowSettings settings;
//   settings.scale = 2;
//   settings.screenshot_dir = "/tmp/shots";
//   run_on_sdl("orbitweave", settings, program);   // sdl_platform.h
//
// A scale larger than fits the display is brought down to the largest that
// fits, said once on standard error. Screenshots go into screenshot_dir, else
// the user's XDG pictures folder when it exists, else the current folder.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace orbitweave {

struct WindowSettings {
  bool fullscreen = false;          // start in desktop full screen (Alt+Enter still toggles)
  int scale = 0;                    // whole-number window scale; 0: the largest that fits (today's default)
  std::string screenshot_dir;       // empty: see the screenshot rules above
  int icon_size = 0;                // icon_rgba holds icon_size x icon_size pixels, 0xAARRGGBB; none when 0
  std::vector<std::uint32_t> icon_rgba;
  bool dutch = false;               // the window's own messages (screenshots, no display) in Dutch
  std::uint32_t points_per_second = 0;  // the drawing runs' pace until the wheel changes it; 0: full speed
};

}  // namespace orbitweave
