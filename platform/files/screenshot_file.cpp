/*
 * Builds a time-stamped stem and claims a file name from it by creating the file, trying numbered
 * names until one is free.
 */
#include "platform/files/screenshot_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace orbitweave {

std::string screenshot_stem(std::string_view program_name, const std::tm& local_time) {
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "-%Y%m%d-%H%M%S", &local_time);
  return std::string(program_name) + stamp;
}

bool create_screenshot_file(const std::string& stem, std::string& path, std::string& error, std::string_view suffix) {
  // The first try has no number; later ones run from -2 to -9999.
  for (int number = 1; number < 10000; ++number) {
    path = stem;
    if (number > 1) path.append("-").append(std::to_string(number));
    path.append(suffix);
    // O_EXCL makes the test and the creation one step, so two programs cannot both get the same
    // name.
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return true;
    }
    if (errno != EEXIST) {
      error = path + ": " + std::strerror(errno);
      return false;
    }
  }
  error = stem + std::string(suffix) + ": every numbered name is taken";
  return false;
}

}  // namespace orbitweave
