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

const char* kind_of(mode_t mode) {
  if (S_ISSOCK(mode)) return "it is a socket";
  if (S_ISBLK(mode)) return "it is a block device";
  return "it is not a file, a character device or a FIFO";
}

}  // namespace

std::string output_error(const std::string& path, const std::string& reason) {
  return "cannot write " + (path == "-" ? std::string("to standard output") : path) + ": " + reason;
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
      target.file = name;
      return true;
    }
    if (S_ISLNK(status.st_mode)) {
      std::string link;
      if (hops == max_link_hops) {
        error = output_error(path, std::strerror(ELOOP));
        return false;
      }
      if (!read_link(name, link)) {
        error = output_error(path, std::strerror(errno));
        return false;
      }
      name = !link.empty() && link[0] == '/' ? link : folder_of(name) + link;
      continue;
    }
    target.file = name;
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

}  // namespace orbitweave
