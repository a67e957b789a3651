// Where FileOutput writes for every kind of target, that it never replaces
// what is not a regular file, and standard output written in place.
#include "platform/files/file_output.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdio>
#include <functional>
#include <memory>
#include <thread>

#include "platform/files/output_target.h"
#include "file_output_checks.h"
#include "output_folder.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// Follows links, so for a link it gives the mode of the file at its end. The result holds type and
// permission bits together, hence the 07777 mask in callers, and is 0 when nothing can be found.
mode_t file_mode(const fs::path& path) {
  struct stat status {};
  return ::stat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

// Looks at the name itself without following a link, which is how the tests tell a link that was
// kept from one replaced by a file. On failure the 0 matches none of the S_IS... tests.
mode_t link_mode(const fs::path& path) {
  struct stat status {};
  return ::lstat(path.c_str(), &status) == 0 ? status.st_mode : 0;
}

mode_t current_umask() {
  // The mask can only be read by setting it, so it is 0 for the whole process until the next line
  // puts it back. No other thread may create files meanwhile.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  return mask;
}

// Reads a FIFO from before the writer opens it until the writer closes it.
// Opened without blocking, so the writer's open finds a reader at once and a
// writer that never comes cannot hang the test past the poll's limit.
class FifoReader {
 public:
  // The FIFO is open once the constructor returns, before the thread has run at all. The thread
  // starts in the body, when received_ already exists for it to append to.
  explicit FifoReader(const fs::path& fifo) : fd_(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK)) {
    thread_ = std::thread([this] {
      char chunk[8192];
      pollfd wait{fd_, POLLIN, 0};
      // Each wait lasts up to 10 seconds; a timeout or an error ends the loop with whatever has
      // arrived. The writer's close also wakes the poll, though only POLLIN is asked for.
      while (fd_ >= 0 && ::poll(&wait, 1, 10000) > 0) {
        const ssize_t got = ::read(fd_, chunk, sizeof chunk);
        // Zero bytes means that the last writer has closed. A failed read (-1) passes both tests
        // and goes back to the poll.
        if (got == 0) break;
        if (got > 0) received_.append(chunk, static_cast<std::size_t>(got));
      }
    });
  }
  ~FifoReader() { finish(); }

  // The join comes first: after it nothing else touches received_ or fd_, so neither needs a lock.
  // A second call finds no thread and no descriptor and returns the same bytes, as the FIFO case
  // relies on.
  const std::string& finish() {
    if (thread_.joinable()) thread_.join();
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    return received_;
  }

 private:
  int fd_;
  std::string received_;
  std::thread thread_;
};

// Each case runs in a folder of its own: set_up lays it out, the payload is written, check looks
// at the result, and no temporary may remain.
TEST(FileOutput, WritesEachKindOfTargetTheWayThatSuitsIt) {
  const std::string bytes = payload();
  struct Case {
    const char* name;
    // Lays out the folder and returns the name to write to.
    std::function<std::string(const fs::path&)> set_up;
    // Checks the folder afterwards (for a successful write).
    std::function<void(const fs::path&)> check;
  };
  // Declared outside the table because the FIFO case's two lambdas share it: set_up starts the
  // reader, check collects from it.
  std::unique_ptr<FifoReader> reader;
  const Case cases[] = {
      {"a new name",
       [](const fs::path& d) { return (d / "new.png").string(); },
       [&](const fs::path& d) {
         EXPECT_EQ(read_file(d / "new.png"), bytes);
         // A new file must get the mode that a plain create would give: with a umask of 022, 0666
         // becomes 0644.
         EXPECT_EQ(file_mode(d / "new.png") & 07777, 0666 & ~current_umask());
       }},
      {"an existing regular file",
       [](const fs::path& d) {
         write_file(d / "old.png", "an older, longer file than the new one would be, if it were short");
         // Unlike the 0644 that a new file gets under the umask 022, so the check can tell a kept
         // mode from a fresh one.
         fs::permissions(d / "old.png", fs::perms(0640));
         return (d / "old.png").string();
       },
       [&](const fs::path& d) {
         EXPECT_EQ(read_file(d / "old.png"), bytes);
         EXPECT_EQ(file_mode(d / "old.png") & 07777, 0640u);
       }},
      {"a symbolic link to a file, by a relative link and then an absolute one",
       [](const fs::path& d) {
         fs::create_directories(d / "pictures");
         write_file(d / "pictures" / "real.png", "old");
         fs::permissions(d / "pictures" / "real.png", fs::perms(0600));
         fs::create_symlink(d / "pictures" / "real.png", d / "second");
         // The chain is first, second, pictures/real.png. The relative text "second" counts from
         // the folder that holds the link, not from the test's working directory.
         fs::create_symlink("second", d / "first");
         return (d / "first").string();
       },
       [&](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "first"));
         EXPECT_EQ(fs::read_symlink(d / "first"), "second");
         EXPECT_TRUE(fs::is_symlink(d / "second"));
         EXPECT_EQ(read_file(d / "pictures" / "real.png"), bytes);
         EXPECT_EQ(file_mode(d / "pictures" / "real.png") & 07777, 0600u);
       }},
      {"a dangling link into an existing folder",
       [](const fs::path& d) {
         fs::create_directories(d / "pictures");
         fs::create_symlink("pictures/later.png", d / "link");
         return (d / "link").string();
       },
       [&](const fs::path& d) {
         EXPECT_EQ(fs::read_symlink(d / "link"), "pictures/later.png");
         // symlink_status does not follow links, so only a real file at the place the link names
         // will pass.
         EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(d / "pictures" / "later.png")));
         EXPECT_EQ(read_file(d / "pictures" / "later.png"), bytes);
       }},
      {"a FIFO",
       [&](const fs::path& d) {
         EXPECT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
         // The reader must be there before the name is returned, since opening a FIFO for writing
         // waits, or fails if non-blocking, while nobody reads.
         reader = std::make_unique<FifoReader>(d / "fifo");
         return (d / "fifo").string();
       },
       [&](const fs::path& d) {
         EXPECT_TRUE(S_ISFIFO(link_mode(d / "fifo")));
         // Compared inside EXPECT_TRUE so that a failure prints the size received and not 200 KiB
         // of bytes.
         EXPECT_TRUE(reader->finish() == bytes) << "the reader received " << reader->finish().size() << " bytes";
       }},
      {"/dev/null",
       [](const fs::path&) { return std::string("/dev/null"); },
       [](const fs::path&) { EXPECT_TRUE(S_ISCHR(link_mode("/dev/null"))); }},
      {"a link to /dev/null",
       [](const fs::path& d) {
         fs::create_symlink("/dev/null", d / "nothing");
         return (d / "nothing").string();
       },
       [](const fs::path& d) {
         EXPECT_TRUE(fs::is_symlink(d / "nothing"));
         // Root could replace the device node by a regular file; the type shows that it is still a
         // character device.
         EXPECT_TRUE(S_ISCHR(link_mode("/dev/null")));
       }},
      {"a name as long as a file name may be",
       [](const fs::path& d) { return (d / (std::string(251, 'n') + ".png")).string(); },
       [&](const fs::path& d) { EXPECT_EQ(read_file(d / (std::string(251, 'n') + ".png")), bytes); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFolder folder("file_output");
    const std::string path = c.set_up(folder.path());
    std::string error;
    // EXPECT, not ASSERT: one failing kind of target does not keep the remaining cases from
    // running.
    EXPECT_TRUE(write_through(path, bytes, error)) << error;
    c.check(folder.path());
    EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
    reader.reset();
  }
}

// Every name below `folder` with its type and content (or link target).
std::vector<std::string> snapshot(const fs::path& folder) {
  std::vector<std::string> entries;
  // The iterator does not enter linked folders by default, so the link cases, loop included,
  // cannot lead it astray.
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    const mode_t mode = link_mode(entry.path());
    std::string line = entry.path().string() + " " + std::to_string(mode) + " ";
    // Only regular files are read; other kinds, such as the socket, are recorded by mode alone.
    if (S_ISREG(mode)) line += read_file(entry.path());
    if (S_ISLNK(mode)) line += fs::read_symlink(entry.path()).string();
    entries.push_back(line);
  }
  return entries;
}

TEST(FileOutput, RefusesOrFailsWithTheReasonAndLeavesEverythingAsItWas) {
  struct Case {
    const char* name;
    std::function<std::string(const fs::path&)> set_up;  // returns the name to write to, "" to skip
    std::string reason;                                  // the message's end
  };
  const Case cases[] = {
      {"/dev/full", [](const fs::path&) { return std::string("/dev/full"); }, ": No space left on device"},
      {"a folder",
       [](const fs::path& d) {
         fs::create_directories(d / "folder.png");
         return (d / "folder.png").string();
       },
       ": it is a folder"},
      {"a new name with a trailing slash",
       [](const fs::path& d) { return (d / "new.png").string() + "/"; }, ": it is a folder"},
      {"a regular file with a trailing slash",
       [](const fs::path& d) {
         write_file(d / "file.png", "old");
         return (d / "file.png").string() + "/";
       },
       ": it is a folder"},
      {"a link to a folder",
       [](const fs::path& d) {
         fs::create_directories(d / "folder");
         fs::create_symlink("folder", d / "link");
         return (d / "link").string();
       },
       ": it is a folder"},
      {"a missing folder",
       [](const fs::path& d) { return (d / "missing" / "x.png").string(); }, ": No such file or directory"},
      {"a name below a regular file",
       [](const fs::path& d) {
         // The parent exists but is no folder, which must give a different reason from the missing
         // parent above.
         write_file(d / "file", "old");
         return (d / "file" / "x.png").string();
       },
       ": Not a directory"},
      {"a link loop",
       [](const fs::path& d) {
         fs::create_symlink("b", d / "a");
         fs::create_symlink("a", d / "b");
         return (d / "a").string();
       },
       ": Too many levels of symbolic links"},
      {"a socket",
       [](const fs::path& d) {
         const std::string path = (d / "socket").string();
         sockaddr_un address{};
         address.sun_family = AF_UNIX;
         std::snprintf(address.sun_path, sizeof address.sun_path, "%s", path.c_str());
         const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
         // bind creates the name in the folder, and it stays there after the descriptor is closed.
         EXPECT_EQ(::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
         ::close(fd);
         return path;
       },
       ": it is a socket"},
      {"a block device",
       [](const fs::path& d) {
         const std::string path = (d / "block").string();
         // Making a device node takes privileges; where it fails, the empty name skips the case.
         return ::mknod(path.c_str(), S_IFBLK | 0600, makedev(7, 200)) == 0 ? path : std::string();
       },
       ": it is a block device"},
      {"a read-only file (permissions do not bind root)",
       [](const fs::path& d) {
         if (::geteuid() == 0) return std::string();
         write_file(d / "kept.png", "old");
         fs::permissions(d / "kept.png", fs::perms(0444));
         return (d / "kept.png").string();
       },
       ": Permission denied"},
      {"a read-only folder (permissions do not bind root)",
       [](const fs::path& d) {
         if (::geteuid() == 0) return std::string();
         fs::create_directories(d / "locked");
         write_file(d / "locked" / "old.png", "old");
         // Locked only after the file is in it. The file itself stays writable, so the refusal
         // comes from the folder.
         fs::permissions(d / "locked", fs::perms(0555));
         return (d / "locked" / "old.png").string();
       },
       ": Permission denied"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFolder folder("file_output_failure");
    const std::string path = c.set_up(folder.path());
    if (path.empty()) continue;
    // Taken after set_up, so that only changes made by the failed write can show.
    const auto before = snapshot(folder.path());
    std::string error;
    EXPECT_FALSE(write_through(path, payload(), error));
    EXPECT_EQ(error, "cannot write " + path + c.reason);
    EXPECT_EQ(snapshot(folder.path()), before);
    // An ordinary user cannot remove names from a folder without write permission. This waits
    // until the snapshot is compared, as that includes the mode.
    if (fs::exists(folder.path() / "locked")) fs::permissions(folder.path() / "locked", fs::perms(0755));
  }
}

// Runs `write` with standard output on a pipe; what reached the pipe.
std::string written_to_standard_output(const std::function<void()>& write) {
  int pipe_fds[2];
  if (::pipe(pipe_fds) != 0) return "(no pipe)";
  // Text still buffered in stdout would otherwise be flushed into the pipe and mix with what is
  // measured.
  std::fflush(stdout);
  const int saved = ::dup(STDOUT_FILENO);
  ::dup2(pipe_fds[1], STDOUT_FILENO);
  ::close(pipe_fds[1]);
  // Nobody reads the pipe until this returns, so the output must fit in the pipe's buffer or the
  // write would block for good.
  write();
  ::dup2(saved, STDOUT_FILENO);  // the pipe's last writer goes: the reader sees its end
  ::close(saved);
  char received[64];
  // A single read, so at most 64 bytes come back; the texts used here have 15 and 16.
  const ssize_t got = ::read(pipe_fds[0], received, sizeof received);
  ::close(pipe_fds[0]);
  return std::string(received, got > 0 ? static_cast<std::size_t>(got) : 0);
}

TEST(FileOutput, StandardOutputIsWrittenInPlace) {
  std::string error;
  bool written = false;
  const std::string received =
      written_to_standard_output([&] { written = write_through("-", "a small picture", error); });
  // Checked only once standard output is restored, so that a failure message goes to the terminal
  // or log and not into the pipe.
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(received, "a small picture");
}

// /dev/stdout on a pipe: the link /proc/self/fd/1 names the pipe by a text
// that is no path, and the kernel follows it.
TEST(FileOutput, DevStdoutOnAPipeIsWrittenInPlace) {
  OutputTarget target;
  std::string error;
  bool found = false, written = false;
  const std::string received = written_to_standard_output([&] {
    // Must run inside the redirection, because /dev/stdout stands for whatever descriptor 1 is at
    // that moment.
    found = find_output_target("/dev/stdout", target, error);
    written = write_through("/dev/stdout", "through the link", error);
  });
  ASSERT_TRUE(found) << error;
  EXPECT_EQ(target.kind, OutputTarget::Kind::in_place);
  ASSERT_TRUE(written) << error;
  EXPECT_EQ(received, "through the link");
}

// As with a shell's redirection, root may write a read-only file; anyone
// else is refused (RefusesOrFails... above).
TEST(FileOutput, RootReplacesAReadOnlyFileAndKeepsItsMode) {
  if (::geteuid() != 0) GTEST_SKIP() << "for root";
  OutputFolder folder("file_output_read_only");
  const fs::path path = folder.path() / "kept.png";
  write_file(path, "old");
  fs::permissions(path, fs::perms(0444));
  std::string error;
  EXPECT_TRUE(write_through(path.string(), "new", error)) << error;
  EXPECT_EQ(read_file(path), "new");
  // The content is new but the mode is still 0444: being allowed to write must not leave the file
  // writable for others.
  EXPECT_EQ(file_mode(path) & 07777, 0444u);
}

}  // namespace
}  // namespace orbitweave
