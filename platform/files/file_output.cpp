#include "platform/files/file_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <optional>

#include "platform/files/pending_temporaries.h"
#include "platform/files/stop_signals.h"

namespace orbitweave {
namespace {

// Encoders hand over a few hundred bytes at a time; a buffer turns that into
// few system calls.
constexpr std::size_t buffer_bytes = 64 * 1024;

// Long enough to recognise the target by, short enough that the temporary's
// name stays within the file system's limit of 255 bytes.
constexpr std::size_t max_base_in_temporary = 160;

// A name beside the target that no other writer picks: the rename must stay
// within one folder to replace the target in one step. 0666 lets the umask
// decide a new file's permissions, as for any new file. The name is kept for
// a stop (`slot`) before the file is made, so that no moment leaves a file
// that a stop would not find.
int create_temporary(int folder_fd, const std::string& base, std::string& temporary, int& slot) {
  // THREADING: any thread that opens an output takes the next number.
  static std::atomic<unsigned> counter{0};
  std::string prefix(1, '.');
  prefix.append(base, 0, max_base_in_temporary).append(".tmp-").append(std::to_string(::getpid())).append("-");
  for (int attempt = 0; attempt < 100; ++attempt) {
    const auto stamp = std::chrono::steady_clock::now().time_since_epoch().count();
    temporary = prefix + std::to_string(counter++) + "-" + std::to_string(stamp % 1000000);
    slot = claim_pending_temporary(folder_fd, temporary.c_str());
    const int fd = ::openat(folder_fd, temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
    if (fd >= 0) return fd;
    const int reason = errno;
    release_pending_temporary(slot);  // the name is someone else's, or nothing
    slot = -1;
    errno = reason;
    if (errno != EEXIST) return -1;
  }
  return -1;
}

// Makes the rename itself last; a folder that cannot be synced (some file
// systems refuse, and a folder that may not be read cannot be opened for it)
// still holds the renamed file.
void sync_folder(int folder_fd) {
  const int fd = ::openat(folder_fd, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// Root replacing someone's file gives it back to them. Anyone else can at
// most keep the group; failing that the file is the writer's, as a new file
// would be.
void keep_owner(int fd, uid_t owner, gid_t group) {
  if (::fchown(fd, owner, group) == 0) return;
  if (::fchown(fd, static_cast<uid_t>(-1), group) != 0) return;
}

// On Linux a close interrupted by a signal has closed the descriptor all the
// same; only other errors (such as a late write error on NFS) count.
bool close_reported(int fd) {
  return ::close(fd) == 0 || errno == EINTR;
}

}  // namespace

FileOutput::~FileOutput() { abandon(); }

bool FileOutput::open(const std::string& path, std::string& error) {
  abandon();
  path_ = path;
  write_errno_ = 0;
  if (!find_output_target(path, target_, error)) return false;
  bool opened = false;
  switch (target_.kind) {
    case OutputTarget::Kind::standard_output:
      // A copy, so that commit can close it and hear of errors without
      // taking standard output away from the rest of the program.
      fd_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
      opened = fd_ >= 0;
      if (!opened) error = output_error(path, std::strerror(errno));
      break;
    case OutputTarget::Kind::in_place:
      opened = open_in_place(error);
      break;
    case OutputTarget::Kind::replace:
      opened = open_replacement(error);
      break;
  }
  target_.folder.reset();  // in use by now, or not needed
  if (!opened) return false;
  buffer_.clear();
  buffer_.reserve(buffer_bytes);
  return true;
}

bool FileOutput::open_in_place(std::string& error) {
  {
    // A FIFO's open waits for its reader.
    const StopWait wait;
    // By the folder it was found in; only a link of /proc is followed.
    fd_ = ::openat(target_.folder.get(), target_.name.c_str(),
                   O_WRONLY | O_CLOEXEC | O_NOCTTY | (target_.through_link ? 0 : O_NOFOLLOW));
  }
  if (fd_ < 0) {
    error = output_error(path_, std::strerror(errno));
    return false;
  }
  // What was looked at may have been swapped for something else since.
  struct stat status {};
  if (::fstat(fd_, &status) != 0 || !(S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))) {
    close_and_remove();
    error = output_error(path_, "it changed while being opened");
    return false;
  }
  return true;
}

bool FileOutput::open_replacement(std::string& error) {
  // The folder as it was found, part by part: the one checked is the one written.
  name_ = target_.name;
  folder_fd_ = target_.folder.release();
  // The rename would replace a file that the writer may not write; refuse
  // as writing it in place would (root may, as with a shell's redirection).
  if (target_.exists && ::faccessat(folder_fd_, name_.c_str(), W_OK, AT_EACCESS) != 0) {
    error = output_error(path_, std::strerror(errno));
    close_and_remove();
    return false;
  }
  fd_ = create_temporary(folder_fd_, name_, temporary_, pending_slot_);
  if (fd_ < 0) {
    error = output_error(path_, std::strerror(errno));
    temporary_.clear();
    close_and_remove();
    return false;
  }
  if (target_.exists) {
    keep_owner(fd_, target_.owner, target_.group);
    if (::fchmod(fd_, target_.mode) != 0) {
      error = output_error(path_, std::strerror(errno));
      close_and_remove();
      return false;
    }
  }
  return true;
}

bool FileOutput::write(const void* bytes, std::size_t size) {
  if (fd_ < 0 || write_errno_ != 0) return false;
  const auto* data = static_cast<const std::uint8_t*>(bytes);
  if (buffer_.size() + size > buffer_bytes) {
    if (!flush()) return false;
    if (size >= buffer_bytes) return write_all(data, size);
  }
  buffer_.insert(buffer_.end(), data, data + size);
  return true;
}

bool FileOutput::write_all(const std::uint8_t* bytes, std::size_t size) {
  // A pipe, a FIFO or a device may take its time; a regular file does not.
  std::optional<StopWait> wait;
  if (target_.kind != OutputTarget::Kind::replace) wait.emplace();
  while (size > 0) {
    const ssize_t written = ::write(fd_, bytes, size);
    if (written < 0) {
      // Another signal's interruption is tried again; a stop's is not.
      if (errno == EINTR && !stop_requested()) continue;
      write_errno_ = errno;
      return false;
    }
    if (written == 0) {  // nothing taken and no reason given: do not spin
      write_errno_ = EIO;
      return false;
    }
    bytes += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool FileOutput::flush() {
  const bool written = write_all(buffer_.data(), buffer_.size());
  buffer_.clear();
  return written;
}

bool FileOutput::commit(std::string& error) {
  if (fd_ < 0) {
    error = output_error(path_, "it was not opened");
    return false;
  }
  if (write_errno_ == 0) flush();
  if (write_errno_ == 0 && target_.kind == OutputTarget::Kind::replace && ::fsync(fd_) != 0) write_errno_ = errno;
  const int fd = fd_;
  fd_ = -1;
  if (!close_reported(fd) && write_errno_ == 0) write_errno_ = errno;
  // A stop asked while the file was being finished gives it up: a stopped
  // program leaves nothing behind.
  if (write_errno_ == 0 && target_.kind == OutputTarget::Kind::replace && stop_requested()) write_errno_ = EINTR;
  if (write_errno_ != 0) {
    error = write_error();
    close_and_remove();
    return false;
  }
  if (target_.kind != OutputTarget::Kind::replace) {
    close_and_remove();
    return true;
  }
  placing_pending_ = true;
  return defer_placing_ || place(error);
}

bool FileOutput::place(std::string& error) {
  if (!placing_pending_) return true;
  placing_pending_ = false;
  if (::renameat(folder_fd_, temporary_.c_str(), folder_fd_, name_.c_str()) != 0) {
    write_errno_ = errno;
    error = write_error();
    close_and_remove();
    return false;
  }
  release_pending_temporary(pending_slot_);
  pending_slot_ = -1;
  temporary_.clear();
  sync_folder(folder_fd_);
  close_and_remove();  // only the folder is left to close
  return true;
}

std::string FileOutput::write_error() const {
  return write_errno_ == 0 ? std::string() : output_error(path_, std::strerror(write_errno_));
}

void FileOutput::abandon() { close_and_remove(); }

void FileOutput::close_and_remove() {
  placing_pending_ = false;
  if (fd_ >= 0) {
    ::close(fd_);
    fd_ = -1;
  }
  if (!temporary_.empty()) {
    ::unlinkat(folder_fd_, temporary_.c_str(), 0);
    temporary_.clear();
  }
  // The slot before the folder: a stop may still unlink by it.
  release_pending_temporary(pending_slot_);
  pending_slot_ = -1;
  if (folder_fd_ >= 0) {
    ::close(folder_fd_);
    folder_fd_ = -1;
  }
  buffer_.clear();
}

}  // namespace orbitweave
