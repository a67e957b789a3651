// A folder of this process's own for the targets that write files: made
// anew for each input and removed by the target at its end (libFuzzer ends
// without running exit handlers); on tmpfs where there is one, since the
// writers sync every file to disk.
//
//   const std::filesystem::path folder = scratch_folder("screen-png");
//   ...
//   check(files_in(folder) == 1, "only the file itself is left");
//   std::filesystem::remove_all(folder);
#pragma once

#include <unistd.h>

#include <cstddef>
#include <filesystem>
#include <string>

namespace orbitweave::fuzz {

inline std::filesystem::path scratch_folder(const std::string& target) {
  namespace fs = std::filesystem;
  const fs::path base = fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path();
  fs::path folder = base / ("orbitweave-" + target + "-fuzz-" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  return folder;
}

inline std::size_t files_in(const std::filesystem::path& folder) {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder)) ++count;
  return count;
}

}  // namespace orbitweave::fuzz
