// What a name given for output stands for, and so how to write it.
//
//   OutputTarget target;
//   std::string error;
//   if (!find_output_target(path, target, error)) report(error);
//   if (target.kind == OutputTarget::Kind::replace)
//     ... openat(target.folder.get(), temporary), renameat(.., target.name) ...
//
// The name is looked up one part at a time, each folder opened from the one
// before it by its descriptor, so the folder that is checked is the folder
// that is written, whatever is renamed meanwhile. Symbolic links, in any
// part, are followed to the name they end at, and the links stay; but only
// where the kernel's fs.protected_symlinks would follow them. A link in a
// sticky folder that everyone may write to (such as /tmp), made by someone
// who is neither the writer nor the folder's owner, is refused: it may have
// been planted to turn a write by root onto another file or folder. A link
// whose text is no path (/dev/stdout's /proc/self/fd/1 on a pipe) and that
// the kernel follows to a pipe or a device gives that, written in place.
#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <string>
#include <utility>

namespace orbitweave {

// An open file descriptor, closed with its owner.
class Descriptor {
 public:
  Descriptor() = default;
  explicit Descriptor(int fd) : fd_(fd) {}
  ~Descriptor() { reset(); }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) reset(std::exchange(other.fd_, -1));
    return *this;
  }

  int get() const { return fd_; }
  int release() { return std::exchange(fd_, -1); }
  void reset(int fd = -1) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = fd;
  }

 private:
  int fd_ = -1;
};

struct OutputTarget {
  enum class Kind {
    replace,          // a regular file or a new name: written beside it, renamed over it
    in_place,         // a character device or a FIFO: opened and written as it is
    standard_output,  // the name "-"
  };
  Kind kind = Kind::replace;
  // The folder the name ends in (O_PATH), and the last part of the name in
  // it: for `replace` what the rename replaces, for `in_place` what to open.
  Descriptor folder;
  std::string name;
  bool through_link = false;  // `in_place`: `name` is a link only the kernel can follow
  bool exists = false;        // `replace` only: a regular file is there now
  mode_t mode = 0;            // when it exists: its permission bits
  uid_t owner = 0;            // when it exists
  gid_t group = 0;
  bool fifo = false;  // `in_place`: a FIFO, not a device
  dev_t device = 0;   // when it exists (also `in_place`): which file it is
  ino_t inode = 0;
};

bool find_output_target(const std::string& path, OutputTarget& target, std::string& error);

// True when two names given for output end at one file, so that one output
// would silently replace the other: the same regular file or FIFO (through
// links, "./", or not), the same new name in the same folder, or "-" twice.
// A character device (such as /dev/null) may take both.
bool same_output_file(const std::string& a, const std::string& b);

// "cannot write PATH: REASON", the form of every output failure. A path
// too long to read in a message is shown by its start and its end.
std::string output_error(const std::string& path, const std::string& reason);

}  // namespace orbitweave
