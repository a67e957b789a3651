#include "platform/files/screenshot_folder.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace orbitweave {

namespace {

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: a shell-quoted
// string, absolute or starting with $HOME (the only expansion that the
// file's format allows). Empty when there is none that can be used.
std::string pictures_entry(const std::string& file, const std::string& home) {
  std::ifstream in(file);
  std::string line;
  std::string value;
  constexpr std::string_view key = "XDG_PICTURES_DIR=";
  while (std::getline(in, line)) {
    const std::size_t start = line.find_first_not_of(" \t");
    if (start == std::string::npos || line.compare(start, key.size(), key) != 0) continue;
    std::string_view raw = std::string_view(line).substr(start + key.size());
    const std::size_t end = raw.find_last_not_of(" \t\r");
    raw = end == std::string_view::npos ? std::string_view{} : raw.substr(0, end + 1);
    if (raw.size() >= 2 && raw.front() == '"' && raw.back() == '"') raw = raw.substr(1, raw.size() - 2);
    value.clear();
    for (std::size_t i = 0; i < raw.size(); ++i) {
      if (raw[i] == '\\' && i + 1 < raw.size()) ++i;
      value += raw[i];
    }
  }
  constexpr std::string_view home_prefix = "$HOME";
  if (value.compare(0, home_prefix.size(), home_prefix) == 0 &&
      (value.size() == home_prefix.size() || value[home_prefix.size()] == '/')) {
    if (home.empty()) return {};
    value = home + value.substr(home_prefix.size());
  }
  if (value.empty() || value.front() != '/') return {};
  // A folder set to the home folder itself is the format's way to switch it off.
  std::error_code error;
  if (!home.empty() && std::filesystem::equivalent(value, home, error)) return {};
  return value;
}

}  // namespace

std::optional<std::string> system_environment(const char* name) {
  const char* value = std::getenv(name);
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

std::string screenshot_folder(const std::string& chosen, const Environment& environment) {
  if (!chosen.empty()) return chosen;
  const std::string home = environment("HOME").value_or("");
  // The base folder must be absolute; a relative one is ignored, as the
  // base directory rules ask.
  std::string config = environment("XDG_CONFIG_HOME").value_or("");
  if (config.empty() || config.front() != '/') config = home.empty() ? std::string() : home + "/.config";
  if (config.empty()) return {};
  const std::string pictures = pictures_entry(config + "/user-dirs.dirs", home);
  std::error_code error;
  if (pictures.empty() || !std::filesystem::is_directory(pictures, error)) return {};
  return pictures;
}

bool make_folder(const std::string& folder, std::string& error) {
  if (folder.empty()) return true;
  // Each step from the top down, so that every folder made gets mode 0700
  // (std::filesystem::create_directories would give the umask's mode).
  std::size_t end = 0;
  while (end != std::string::npos) {
    end = folder.find('/', end + 1);
    const std::string step = folder.substr(0, end);
    if (step.empty() || step.back() == '/') continue;
    if (::mkdir(step.c_str(), 0700) == 0) continue;
    const int made_error = errno;
    struct stat status {};
    if (made_error == EEXIST && ::stat(step.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) continue;
    error = step + ": " + std::strerror(made_error == EEXIST ? ENOTDIR : made_error);
    return false;
  }
  return true;
}

std::string in_folder(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  return folder.back() == '/' ? folder + name : folder + "/" + name;
}

}  // namespace orbitweave
