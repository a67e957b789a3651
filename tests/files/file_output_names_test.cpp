// FileOutput and the names it is given: links followed where the kernel
// would follow them and refused where it would not, paths as long as the
// system allows, a long name cut in its message, and one file known under
// each of its names.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/files/file_output.h"
#include "platform/files/output_target.h"
#include "platform/files/pending_temporaries.h"
#include "file_output_checks.h"
#include "output_folder.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// A folder like /tmp: sticky and writable by everyone.
fs::path shared_folder(const fs::path& in) {
  const fs::path shared = in / "shared";
  fs::create_directories(shared);
  ::chmod(shared.c_str(), 01777);
  return shared;
}

// The kernel's fs.protected_symlinks, kept by hand: root does not follow a
// link that someone else planted in a shared folder, to a file or nowhere.
TEST(FileOutput, RefusesALinkThatAnotherUserPlantedInASharedFolder) {
  for (const bool dangling : {false, true}) {
    SCOPED_TRACE(dangling ? "a dangling link" : "a link to a file");
    OutputFolder folder("file_output_planted");
    const fs::path victim = folder.path() / "victim";
    if (!dangling) write_file(victim, "original");
    const fs::path link = shared_folder(folder.path()) / "out.png";
    fs::create_symlink(victim, link);
    if (::lchown(link.c_str(), someone_else, someone_else) != 0) GTEST_SKIP() << "only root can give a link away";
    std::string error;
    EXPECT_FALSE(write_through(link.string(), payload(), error));
    EXPECT_EQ(error, "cannot write " + link.string() +
                         ": it is a link that another user made in a folder open to all (sticky); it is not "
                         "followed, as the system would not follow it");
    if (dangling) {
      EXPECT_FALSE(fs::exists(fs::symlink_status(victim)));
    } else {
      EXPECT_EQ(read_file(victim), "original");
    }
    EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
  }
}

// The links that the kernel does follow: the writer's own, the folder
// owner's, and anyone's in a folder that is not shared.
TEST(FileOutput, FollowsTheLinksThatTheKernelFollows) {
  struct Case {
    const char* name;
    bool shared;
    uid_t link_owner;  // -1: the writer
    uid_t folder_owner;
  };
  const uid_t me = ::geteuid();
  const Case cases[] = {
      {"the writer's own link in a shared folder", true, me, me},
      {"the folder owner's link in a shared folder", true, someone_else, someone_else},
      {"another user's link in a folder that is not shared", false, someone_else, me},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFolder folder("file_output_followed");
    const fs::path target = folder.path() / "target.png";
    write_file(target, "old");
    const fs::path links = c.shared ? shared_folder(folder.path()) : folder.path() / "links";
    fs::create_directories(links);
    const fs::path link = links / "out.png";
    fs::create_symlink(target, link);
    if ((c.link_owner != me && ::lchown(link.c_str(), c.link_owner, c.link_owner) != 0) ||
        (c.folder_owner != me && ::chown(links.c_str(), c.folder_owner, c.folder_owner) != 0)) {
      GTEST_SKIP() << "only root can give a link or a folder away";
    }
    std::string error;
    EXPECT_TRUE(write_through(link.string(), "new", error)) << error;
    EXPECT_EQ(read_file(target), "new");
    EXPECT_TRUE(fs::is_symlink(link));
  }
}

// Any path that the system lets a shell create can be written: the
// temporary is made beside it by the folder's descriptor, with a short name.
TEST(FileOutput, WritesAPathAsLongAsTheSystemAllows) {
  OutputFolder folder("file_output_long");
  fs::path deep = folder.path();
  while (deep.string().size() + 1 + 255 < 4081) deep /= std::string(200, 'd');
  fs::create_directories(deep);
  const std::size_t name_length = 4081 - deep.string().size() - 1;
  ASSERT_LE(name_length, 255u);
  const fs::path path = deep / std::string(name_length, 'n');
  ASSERT_EQ(path.string().size(), 4081u);
  {
    std::ofstream shell_could(path);
    ASSERT_TRUE(shell_could.good()) << "the system cannot make it either";
  }
  std::string error;
  EXPECT_TRUE(write_through(path.string(), payload(), error)) << error;
  EXPECT_EQ(read_file(path), payload());
  EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
  // A new name as long, and a stop's cleanup beside it.
  fs::remove(path);
  FileOutput out;
  ASSERT_TRUE(out.open(path.string(), error)) << error;
  EXPECT_EQ(folder.temporaries().size(), 1u);
  remove_pending_temporaries();
  EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
}

TEST(FileOutput, AMessageShowsAVeryLongNameByItsStartAndEnd) {
  const std::string name = "/nonexistent-folder/" + std::string(100000, 'a') + "-end.png";
  std::string error;
  EXPECT_FALSE(write_through(name, "x", error));
  EXPECT_EQ(error, "cannot write /nonexistent-folder/" + std::string(40, 'a') + "..." + std::string(28, 'a') +
                       "-end.png: File name too long");
}

TEST(SameOutputFile, KnowsOneFileUnderEachOfItsNames) {
  OutputFolder folder("same_output_file");
  const fs::path d = folder.path();
  write_file(d / "x", "old");
  fs::create_symlink("x", d / "link-to-x");
  fs::create_symlink("new", d / "link-to-new");
  ASSERT_EQ(::mkfifo((d / "fifo").c_str(), 0600), 0);
  fs::create_directories(d / "sub");
  const auto same = [&](const std::string& a, const std::string& b) {
    return same_output_file((d / a).string(), (d / b).string());
  };
  EXPECT_TRUE(same("x", "x"));
  EXPECT_TRUE(same("x", "./x"));
  EXPECT_TRUE(same("x", "sub/../x"));
  EXPECT_TRUE(same("x", "link-to-x"));
  EXPECT_TRUE(same("new", "./new"));
  EXPECT_TRUE(same("new", "link-to-new"));
  EXPECT_TRUE(same("fifo", "./fifo"));
  EXPECT_TRUE(same_output_file("-", "-"));
  EXPECT_FALSE(same("x", "new"));
  EXPECT_FALSE(same("new", "sub/new"));
  EXPECT_FALSE(same_output_file("/dev/null", "/dev/null")) << "a device may take both";
  EXPECT_FALSE(same_output_file("-", (d / "x").string()));
}

}  // namespace
}  // namespace orbitweave
