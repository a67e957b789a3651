// A file written so that it never wrecks what was there: a regular file (or
// a new name) is written beside the target and renamed over it when whole; a
// character device or a FIFO is written in place; "-" is standard output;
// symbolic links are followed where the kernel would follow them (see
// output_target.h). Folders, sockets and block devices are refused.
//
//   FileOutput out;
//   std::string error;
//   if (!out.open(path, error)) return fail(error);
//   out.write(bytes, size);             // as often as needed; the first error is kept
//   if (!out.commit(error)) return fail(error);
//
// The outputs of one run go in place together (see output_set.h): after
// defer_placing(), commit stops short of the rename, and place() ends it.
//
// A replaced file keeps its permissions (and, for root, its owner). A file
// that the writer may not write is refused; root may write a read-only file,
// as a shell's redirection may. A new file gets 0666 less the umask.
// An output destroyed, or abandon()ed, before commit leaves nothing behind:
// its temporary file is removed (a device or FIFO keeps what it was sent),
// also by a stop signal (see stop_signals.h). The temporary's name is short
// and made in the target's folder by its descriptor, so any path that the
// system can create can be written, however long.
// Opening a FIFO, and writing to a FIFO, a device or standard output, can
// wait; a stop signal ends such a wait at once (see StopWait).
// Every message names the path and gives the system's reason where it has one.
#pragma once

#include <sys/types.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/files/output_target.h"

namespace orbitweave {

class FileOutput {
 public:
  FileOutput() = default;
  ~FileOutput();
  FileOutput(const FileOutput&) = delete;
  FileOutput& operator=(const FileOutput&) = delete;

  // Opens `path` for writing (abandoning whatever this output had open).
  // Opening a FIFO waits for its reader, as any writer of a FIFO does.
  bool open(const std::string& path, std::string& error);

  // Queues bytes for the file. Returns false once any write has failed; the
  // reason is given by commit.
  bool write(const void* bytes, std::size_t size);

  // Writes what is queued and finishes the file: fsync and rename into place,
  // or close. False with the reason (and no temporary left) when anything
  // failed since open.
  bool commit(std::string& error);

  // From now on (for every later open too) commit writes, syncs and closes
  // the file but leaves it beside its target, still removed by a stop or by
  // abandon(), until place() renames it over the target.
  void defer_placing() { defer_placing_ = true; }
  // After a deferred commit: the rename. True when there is nothing to do
  // (nothing committed, or a target written in place).
  bool place(std::string& error);

  // Gives the file up: closes it and removes the temporary. Safe to call at
  // any time, also when nothing is open.
  void abandon();

  bool is_open() const { return fd_ >= 0; }
  bool failed() const { return write_errno_ != 0; }
  // The message for the first write error; empty while there is none.
  std::string write_error() const;
  const std::string& path() const { return path_; }

 private:
  bool open_in_place(std::string& error);
  bool open_replacement(std::string& error);
  bool flush();
  bool write_all(const std::uint8_t* bytes, std::size_t size);
  void close_and_remove();

  std::string path_;       // as the caller named it, for messages
  OutputTarget target_;
  int folder_fd_ = -1;     // `replace`: the target's folder (O_PATH)
  std::string name_;       // `replace`: the target's name in it
  std::string temporary_;  // `replace`: the temporary's name in it while pending
  int pending_slot_ = -1;
  int fd_ = -1;
  int write_errno_ = 0;  // the first write error since open
  bool defer_placing_ = false;
  bool placing_pending_ = false;  // committed, the rename still to come
  std::vector<std::uint8_t> buffer_;
};

}  // namespace orbitweave
