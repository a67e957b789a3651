#include "platform/files/output_target.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

namespace orbitweave {
namespace {

// As many links as the kernel follows in one lookup before it gives ELOOP.
constexpr int max_link_hops = 40;

constexpr int folder_flags = O_PATH | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

bool names_a_folder(const std::string& name) {
  return !name.empty() && name.back() == '/';
}

// The parts between slashes, empty ones and "." left out.
void push_parts(const std::string& path, std::deque<std::string>& parts) {
  std::deque<std::string> found;
  for (std::size_t start = 0; start <= path.size();) {
    std::size_t slash = path.find('/', start);
    if (slash == std::string::npos) slash = path.size();
    if (slash > start) {
      std::string part = path.substr(start, slash - start);
      if (part != ".") found.push_back(std::move(part));
    }
    start = slash + 1;
  }
  parts.insert(parts.begin(), found.begin(), found.end());
}

// The text of the link open (O_PATH | O_NOFOLLOW) as `link`.
bool read_link(int link, std::string& target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t length = ::readlinkat(link, "", buffer.data(), buffer.size());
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
bool may_follow(int folder, const struct stat& link_status) {
  struct stat status {};
  if (::fstat(folder, &status) != 0) return false;
  const bool shared = (status.st_mode & S_ISVTX) != 0 && (status.st_mode & S_IWOTH) != 0;
  return !shared || link_status.st_uid == ::geteuid() || link_status.st_uid == status.st_uid;
}

const char* const refused_link =
    "it is a link that another user made in a folder open to all (sticky); it is not followed, as the system "
    "would not follow it";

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
  const auto fail = [&](const std::string& reason) {
    error = output_error(path, reason);
    return false;
  };
  if (names_a_folder(path)) return fail("it is a folder");
  std::deque<std::string> parts;
  push_parts(path, parts);
  for (const std::string& part : parts) {
    if (part.size() > NAME_MAX) return fail(std::strerror(ENAMETOOLONG));
  }
  Descriptor folder(::open(path[0] == '/' ? "/" : ".", folder_flags));
  if (folder.get() < 0) return fail(std::strerror(errno));
  // The link that led to the last part, if any: only the kernel follows a
  // link of /proc such as /dev/stdout's /proc/self/fd/1, whose text may name
  // a pipe by no path ("pipe:[1234]").
  Descriptor link_folder;
  std::string link_name;
  int hops = 0;
  while (!parts.empty()) {
    const std::string part = std::move(parts.front());
    parts.pop_front();
    const bool last = parts.empty();
    if (part == "..") {
      if (last) return fail("it is a folder");
      folder.reset(::openat(folder.get(), "..", folder_flags));
      if (folder.get() < 0) return fail(std::strerror(errno));
      continue;
    }
    struct stat status {};
    if (::fstatat(folder.get(), part.c_str(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
      if (errno != ENOENT || !last) return fail(std::strerror(errno));
      struct stat through {};
      if (link_folder.get() >= 0 && ::fstatat(link_folder.get(), link_name.c_str(), &through, 0) == 0 &&
          (S_ISFIFO(through.st_mode) || S_ISCHR(through.st_mode))) {
        target.kind = OutputTarget::Kind::in_place;
        target.folder = std::move(link_folder);
        target.name = link_name;
        target.through_link = true;
        target.fifo = S_ISFIFO(through.st_mode);
        target.device = through.st_dev;
        target.inode = through.st_ino;
        return true;
      }
      target.folder = std::move(folder);
      target.name = part;
      return true;
    }
    if (S_ISLNK(status.st_mode)) {
      if (++hops > max_link_hops) return fail(std::strerror(ELOOP));
      // The link itself, so that its owner and its text are of one link.
      const Descriptor link(::openat(folder.get(), part.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
      std::string text;
      if (link.get() < 0 || ::fstat(link.get(), &status) != 0) return fail(std::strerror(errno));
      if (!S_ISLNK(status.st_mode)) return fail("it changed while being looked at");
      if (!may_follow(folder.get(), status)) return fail(refused_link);
      if (!read_link(link.get(), text)) return fail(std::strerror(errno));
      if (text.empty()) return fail(std::strerror(ENOENT));
      if (last) {
        if (names_a_folder(text)) return fail("it is a folder");
        link_folder.reset(::fcntl(folder.get(), F_DUPFD_CLOEXEC, 0));
        link_name = part;
      }
      if (text[0] == '/') {
        folder.reset(::open("/", folder_flags));
        if (folder.get() < 0) return fail(std::strerror(errno));
      }
      const std::size_t before = parts.size();
      push_parts(text, parts);
      for (std::size_t i = 0; i < parts.size() - before; ++i) {
        if (parts[i].size() > NAME_MAX) return fail(std::strerror(ENAMETOOLONG));
      }
      continue;
    }
    if (!last) {
      if (!S_ISDIR(status.st_mode)) return fail(std::strerror(ENOTDIR));
      // O_NOFOLLOW: a folder swapped for a link since is refused, not followed.
      folder.reset(::openat(folder.get(), part.c_str(), folder_flags));
      if (folder.get() < 0) return fail(std::strerror(errno));
      continue;
    }
    target.folder = std::move(folder);
    target.name = part;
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
      target.fifo = S_ISFIFO(status.st_mode);
      return true;
    }
    return fail(S_ISDIR(status.st_mode) ? "it is a folder" : kind_of(status.st_mode));
  }
  return fail("it is a folder");  // only "..", "." and slashes
}

bool same_output_file(const std::string& a, const std::string& b) {
  OutputTarget first, second;
  std::string ignored;
  if (!find_output_target(a, first, ignored) || !find_output_target(b, second, ignored)) return false;
  if (first.kind != second.kind) return false;
  switch (first.kind) {
    case OutputTarget::Kind::standard_output:
      return true;
    case OutputTarget::Kind::in_place:
      return first.device == second.device && first.inode == second.inode && first.fifo;
    case OutputTarget::Kind::replace:
      if (first.exists || second.exists) {
        return first.exists && second.exists && first.device == second.device && first.inode == second.inode;
      }
      break;
  }
  // Two new names: the same name in the same folder.
  struct stat in_a {}, in_b {};
  return first.name == second.name && ::fstat(first.folder.get(), &in_a) == 0 &&
         ::fstat(second.folder.get(), &in_b) == 0 && in_a.st_dev == in_b.st_dev && in_a.st_ino == in_b.st_ino;
}

}  // namespace orbitweave
