// Where PrintScreen puts its pictures: the folder the program was given,
// else the user's XDG pictures folder (XDG_PICTURES_DIR in
// $XDG_CONFIG_HOME/user-dirs.dirs, by default ~/.config/user-dirs.dirs)
// when that folder exists, else the current folder.
//
//   std::string folder = screenshot_folder(settings.screenshot_dir, system_environment);
//   std::string stem = in_folder(folder, screenshot_stem(name, local_time));
//   if (!make_folder(folder, error)) ...   // a chosen folder that is not there yet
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

// Makes `folder` and whatever of its parents is missing, mode 0700 for each
// folder made (as the XDG rules ask); true when it is a folder afterwards.
// `error` says why not ("/tmp/file: Not a directory").
bool make_folder(const std::string& folder, std::string& error);

// `name` inside `folder` (empty: the current folder).
std::string in_folder(const std::string& folder, const std::string& name);

}  // namespace orbitweave
