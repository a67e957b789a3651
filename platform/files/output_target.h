// What a name given for output stands for, and so how to write it.
//
//   OutputTarget target;
//   std::string error;
//   if (!find_output_target(path, target, error)) report(error);
//   if (target.kind == OutputTarget::Kind::replace) ... write target.file beside, rename ...
//
// Symbolic links are followed to the name they end at, and the links stay;
// but only where the kernel's fs.protected_symlinks would follow them. A link
// in a sticky folder that everyone may write to (such as /tmp), made by
// someone who is neither the writer nor the folder's owner, is refused: it
// may have been planted to turn a write by root onto another file. A link
// whose text is no path (/dev/stdout's /proc/self/fd/1 on a pipe) and that
// the kernel follows to a pipe or a device gives that, written in place.
#pragma once

#include <sys/types.h>

#include <string>

namespace orbitweave {

struct OutputTarget {
  enum class Kind {
    replace,          // a regular file or a new name: written beside it, renamed over it
    in_place,         // a character device or a FIFO: opened and written as it is
    standard_output,  // the name "-"
  };
  Kind kind = Kind::replace;
  std::string file;     // the name the links end at (for `replace`, what the rename replaces)
  bool exists = false;  // `replace` only: a regular file is there now
  mode_t mode = 0;      // when it exists: its permission bits
  uid_t owner = 0;      // when it exists
  gid_t group = 0;
  dev_t device = 0;     // when it exists (also `in_place`): which file it is
  ino_t inode = 0;
};

// False, with a message naming `path`, for a folder (an existing one, or any
// name ending in '/'), a socket, a block device, a link loop, or a name the
// system cannot look up (the system's reason), and for a link that the
// kernel would not follow (see above). A new name below a missing folder is
// accepted here; creating the file then fails with the reason.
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
