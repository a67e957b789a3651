// Standard error sent to /dev/null for a while: sound and display libraries
// complain on the terminal when they find no sound card or no display. Use
// it while no other thread writes there, as it swaps the process's file
// descriptor 2.
//
//   QuietStderr quiet(!driver_chosen);
//   ... open the sound card ...
//   quiet.restore();   // or at the end of the scope
#pragma once

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace orbitweave {

class QuietStderr {
 public:
  explicit QuietStderr(bool quiet) {
    if (!quiet) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

}  // namespace orbitweave
