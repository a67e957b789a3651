// Where PrintScreen puts its pictures: the folder the program was given,
// else the user's XDG pictures folder (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, by default ~/.config/user-dirs.dirs)
// when that folder exists, else the current folder.
//
//   std::string folder = screenshot_folder(settings.screenshot_dir, system_environment);
//   std::string stem = in_folder(folder, screenshot_stem(name, local_time));
#pragma once

#include <functional>
#include <optional>
#include <string>

namespace orbitweave {

// An environment variable's value; nullopt when it is not set.
using Environment = std::function<std::optional<std::string>(const char* name)>;
std::optional<std::string> system_environment(const char* name);

// The folder; empty for the current one.
std::string screenshot_folder(const std::string& chosen, const Environment& environment);

// `name` inside `folder` (empty: the current folder).
std::string in_folder(const std::string& folder, const std::string& name);

}  // namespace orbitweave
