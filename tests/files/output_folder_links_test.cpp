// Links in the folder parts of an output's name: followed where the kernel's
// fs.protected_symlinks would follow them, refused where it would not (a
// folder link that another user planted in a sticky folder open to all), and
// the folder found is the folder written, whatever is renamed meanwhile.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "file_output_checks.h"
#include "output_folder.h"
#include "platform/files/file_output.h"
#include "platform/files/output_target.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

bool write_text(const std::string& path, const std::string& text, std::string& error) {
  FileOutput out;
  if (!out.open(path, error)) return false;
  out.write(text.data(), text.size());
  return out.commit(error);
}

// The folder's links, each given to `owner` (root only); false if it cannot be.
bool give_link(const fs::path& link, uid_t owner) {
  return owner == ::geteuid() || ::lchown(link.c_str(), owner, owner) == 0;
}

struct Layout {
  fs::path shared;   // sticky and writable by all, like /tmp
  fs::path victim;   // where a planted link would lead
};

Layout lay_out(const fs::path& in, uid_t shared_owner) {
  Layout layout{in / "shared", in / "victim"};
  fs::create_directories(layout.shared);
  fs::create_directories(layout.victim / "sub");
  ::chmod(layout.shared.c_str(), 01777);
  if (shared_owner != ::geteuid()) {
    if (::chown(layout.shared.c_str(), shared_owner, shared_owner) != 0) return {};
  }
  return layout;
}

const std::string refused = ": it is a link that another user made in a folder open to all (sticky); it is not "
                            "followed, as the system would not follow it";

TEST(OutputFolderLinks, AFolderLinkPlantedInASharedFolderIsRefusedInEveryPart) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root can plant another user's link";
  OutputFolder folder("output_folder_links_planted");
  const Layout layout = lay_out(folder.path(), ::geteuid());
  fs::create_symlink(layout.victim, layout.shared / "dirlink");
  ASSERT_TRUE(give_link(layout.shared / "dirlink", someone_else));
  // A link of the writer's own that leads into the planted one is no way round it.
  fs::create_symlink(layout.shared / "dirlink", folder.path() / "mine");
  const fs::path names[] = {
      layout.shared / "dirlink" / "out.png",
      layout.shared / "dirlink" / "sub" / "out.png",
      layout.shared / "dirlink" / "sub" / ".." / "out.png",
      folder.path() / "mine" / "out.png",
      layout.shared / "." / "dirlink" / "out.png",
  };
  for (const fs::path& name : names) {
    SCOPED_TRACE(name.string());
    std::string error;
    EXPECT_FALSE(write_text(name.string(), "new", error));
    // A long name (a deep temporary folder) is shown by its start and end.
    const std::string full = name.string();
    const std::string shown = full.size() <= 100 ? full : full.substr(0, 60) + "..." + full.substr(full.size() - 36);
    EXPECT_EQ(error, "cannot write " + shown + refused);
  }
  EXPECT_FALSE(fs::exists(layout.victim / "out.png"));
  EXPECT_FALSE(fs::exists(layout.victim / "sub" / "out.png"));
  EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
}

TEST(OutputFolderLinks, FolderLinksThatTheKernelFollowsAreFollowed) {
  struct Case {
    const char* name;
    bool shared;
    bool link_is_mine;
    bool folder_is_mine;
  };
  const Case cases[] = {
      {"the writer's own link in a shared folder", true, true, false},
      {"the folder owner's link in a shared folder", true, false, false},
      {"another user's link in a folder that is not shared", false, false, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    OutputFolder folder("output_folder_links_followed");
    const Layout layout = lay_out(folder.path(), c.folder_is_mine ? ::geteuid() : someone_else);
    if (layout.shared.empty()) GTEST_SKIP() << "only root can give a folder away";
    if (!c.shared) ::chmod(layout.shared.c_str(), 0755);
    fs::create_symlink(layout.victim, layout.shared / "dirlink");
    if (!give_link(layout.shared / "dirlink", c.link_is_mine ? ::geteuid() : someone_else)) {
      GTEST_SKIP() << "only root can give a link away";
    }
    std::string error;
    EXPECT_TRUE(write_text((layout.shared / "dirlink" / "sub" / "out.png").string(), "new", error)) << error;
    EXPECT_EQ(read_file(layout.victim / "sub" / "out.png"), "new");
    // Relative links, and ".." from where a link leads, as the kernel takes them.
    fs::create_symlink("victim/sub", folder.path() / "relative");
    EXPECT_TRUE(write_text((folder.path() / "relative" / ".." / "up.png").string(), "up", error)) << error;
    EXPECT_EQ(read_file(layout.victim / "up.png"), "up");
    EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
  }
}

// The folder is held open from the lookup on: a folder renamed away, and a
// link put in its place, change nothing about where the file goes.
TEST(OutputFolderLinks, TheFolderFoundIsTheFolderWritten) {
  OutputFolder folder("output_folder_links_held");
  fs::create_directories(folder.path() / "pictures");
  fs::create_directories(folder.path() / "elsewhere");
  FileOutput out;
  std::string error;
  ASSERT_TRUE(out.open((folder.path() / "pictures" / "out.png").string(), error)) << error;
  fs::rename(folder.path() / "pictures", folder.path() / "moved");
  fs::create_symlink("elsewhere", folder.path() / "pictures");
  out.write("new", 3);
  EXPECT_TRUE(out.commit(error)) << error;
  EXPECT_EQ(read_file(folder.path() / "moved" / "out.png"), "new");
  EXPECT_FALSE(fs::exists(folder.path() / "elsewhere" / "out.png"));
}

// A name may be longer than the system's limit for one lookup: it is looked
// up a part at a time. Only a part longer than a file name can be is refused.
TEST(OutputFolderLinks, APartLongerThanAFileNameIsRefused) {
  OutputFolder folder("output_folder_links_long");
  std::string error;
  const std::string name = (folder.path() / std::string(256, 'n')).string();
  EXPECT_FALSE(write_text(name, "x", error));
  EXPECT_NE(error.find(": File name too long"), std::string::npos) << error;
}

}  // namespace
}  // namespace orbitweave
