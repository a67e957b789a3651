#include "platform/files/output_target.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <vector>

namespace orbitweave {
namespace {

// As many links as the kernel follows in one lookup before it gives ELOOP.
constexpr int max_link_hops = 40;

bool names_a_folder(const std::string& name) {
  return !name.empty() && name.back() == '/';
}

std::string folder_of(const std::string& name) {
  const std::size_t slash = name.rfind('/');
  return slash == std::string::npos ? std::string() : name.substr(0, slash + 1);
}

bool read_link(const std::string& link, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlink(link.c_str(), buffer.data(), buffer.size());
    if (length < 0) return false;
    if (static_cast<std::size_t>(length) < buffer.size()) {
      target.assign(buffer.data(), static_cast<std::size_t>(length));
      return true;
    }
    buffer.resize(buffer.size() * 2);
  }
}

// The kernel's own rule (fs.protected_symlinks): in a sticky folder that
// everyone may write to, a link is followed only by its owner or when the
// folder's owner made it.
bool may_follow(const std::string& link, const struct stat& link_status) {
  const std::string folder = folder_of(link);
  struct stat status {};
  if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) return false;
  const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  return !shared || link_status.st_uid == ::geteuid() || link_status.st_uid == status.st_uid;
}

// Long enough to recognise a name by; longer ones keep their start and end.
constexpr std::size_t max_shown_name = 100;
constexpr std::size_t shown_head = 60;
constexpr std::size_t shown_tail = 36;

bool continues_character(char c) { return (static_cast<unsigned char>(c) & 0xc0) == 0x80; }

std::string shown_name(const std::string& name) {
  if (name.size() <= max_shown_name) return name;
  std::size_t head = shown_head;
  while (head > 0 && continues_character(name[head])) --head;
  std::size_t tail = name.size() - shown_tail;
  while (tail < name.size() && continues_character(name[tail])) ++tail;
  return name.substr(0, head) + "..." + name.substr(tail);
}

const char* kind_of(mode_t mode) {
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return "it is not a file, a character device or a FIFO";
}

}  // namespace

std::string output_error(const std::string& path, const std::string& reason) {
  return "cannot write " + (path == "-" ? std::string("to standard output") : shown_name(path)) + ": " + reason;
}

bool find_output_target(const std::string& path, OutputTarget& target, std::string& error) {
  target = OutputTarget{};
  if (path == "-") {
    target.kind = OutputTarget::Kind::standard_output;
    return true;
  }
  if (path.empty()) {
    error = "cannot write: no file name given";
    return false;
  }
  // The last part of the name is followed by hand, link by link, so that a
  // dangling link still tells where the new file goes; the folders before it
  // are the kernel's to follow.
  std::string name = path;
  std::string last_link;  // the link that led to `name`, if any
  for (int hops = 0;; ++hops) {
    if (names_a_folder(name)) {
      error = output_error(path, "it is a folder");
      return false;
    }
    struct stat status {};
    if (::lstat(name.c_str(), &status) != 0) {
      if (errno != ENOENT) {
        error = output_error(path, std::strerror(errno));
        return false;
      }
      // A link of /proc, such as /dev/stdout's /proc/self/fd/1, may name a
      // pipe by a text that is no path ("pipe:[1234]"); only the kernel
      // follows it. Such a pipe or device is written in place through it.
      struct stat through {};
      if (!last_link.empty() && ::stat(last_link.c_str(), &through) == 0 &&
          (S_ISFIFO(through.st_mode) || S_ISCHR(through.st_mode))) {
        target.kind = OutputTarget::Kind::in_place;
        target.file = last_link;
        target.device = through.st_dev;
        target.inode = through.st_ino;
        return true;
      }
      target.file = name;
      return true;
    }
    if (S_ISLNK(status.st_mode)) {
      std::string link;
      if (hops == max_link_hops) {
        error = output_error(path, std::strerror(ELOOP));
        return false;
      }
      if (!may_follow(name, status)) {
        error = output_error(path, "it is a link that another user made in a folder open to all (sticky); "
                                   "it is not followed, as the system would not follow it");
        return false;
      }
      if (!read_link(name, link)) {
        error = output_error(path, std::strerror(errno));
        return false;
      }
      last_link = name;
      name = !link.empty() && link[0] == '/' ? link : folder_of(name) + link;
      continue;
    }
    target.file = name;
    target.device = status.st_dev;
    target.inode = status.st_ino;
    if (S_ISREG(status.st_mode)) {
      target.exists = true;
      target.mode = status.st_mode & 0777;  // no set-id bits on a picture
      target.owner = status.st_uid;
      target.group = status.st_gid;
      return true;
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)) {
      target.kind = OutputTarget::Kind::in_place;
      return true;
    }
    error = output_error(path, S_ISDIR(status.st_mode) ? "it is a folder" : kind_of(status.st_mode));
    return false;
  }
}

bool same_output_file(const std::string& a, const std::string& b) {
  OutputTarget first, second;
  std::string ignored;
  if (!find_output_target(a, first, ignored) || !find_output_target(b, second, ignored)) return false;
  if (first.kind != second.kind) return false;
  switch (first.kind) {
    case OutputTarget::Kind::standard_output:
      return true;
    case OutputTarget::Kind::in_place: {
      struct stat status {};
      return first.device == second.device && first.inode == second.inode &&
             ::stat(first.file.c_str(), &status) == 0 && S_ISFIFO(status.st_mode);
    }
    case OutputTarget::Kind::replace:
      if (first.exists || second.exists) {
        return first.exists && second.exists && first.device == second.device && first.inode == second.inode;
      }
      break;
  }
  // Two new names: the same name in the same folder.
  const std::size_t slash_a = first.file.rfind('/'), slash_b = second.file.rfind('/');
  const std::string base_a = slash_a == std::string::npos ? first.file : first.file.substr(slash_a + 1);
  const std::string base_b = slash_b == std::string::npos ? second.file : second.file.substr(slash_b + 1);
  if (base_a != base_b) return false;
  const std::string folder_a = folder_of(first.file), folder_b = folder_of(second.file);
  struct stat in_a {}, in_b {};
  return ::stat(folder_a.empty() ? "." : folder_a.c_str(), &in_a) == 0 &&
         ::stat(folder_b.empty() ? "." : folder_b.c_str(), &in_b) == 0 && in_a.st_dev == in_b.st_dev &&
         in_a.st_ino == in_b.st_ino;
}

}  // namespace orbitweave
