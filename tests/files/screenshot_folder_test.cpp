/*
 * Checks where screenshots go and how that folder is made. screenshot_folder takes the chosen
 * folder first, then XDG_PICTURES_DIR from user-dirs.dirs, and otherwise returns an empty string,
 * for which in_folder gives back the bare file name. The environment is passed in as a function,
 * so a case can set or drop HOME without changing the real one. make_folder is tested apart, on a
 * directory tree of its own, for modes and error text.
 */
#include "platform/files/screenshot_folder.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

struct FolderCase {
  const char* what;
  std::string chosen;
  std::map<std::string, std::string> environment;  // "~" in a value stands for the temporary home
  std::string user_dirs;                           // written to <home>/.config/user-dirs.dirs unless empty
  std::string expected;                            // "~" as above; empty: the current folder
};

TEST(ScreenshotFolder, ChosenThenXdgPicturesThenTheCurrentFolder) {
  const fs::path home = fs::temp_directory_path() / ("orbitweave-home-" + std::to_string(::getpid()));
  const std::string h = home.string();
  const std::vector<FolderCase> cases = {
      {"the chosen folder, whatever else", "/somewhere/shots", {{"HOME", "~"}}, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "/somewhere/shots"},
      {"$HOME expanded", "", {{"HOME", "~"}}, "# comment\nXDG_DESKTOP_DIR=\"$HOME/Desktop\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n",
       "~/Pictures"},
      {"an absolute path", "", {{"HOME", "~"}}, "XDG_PICTURES_DIR=\"~/Fotos\"\n", "~/Fotos"},
      {"the folder does not exist", "", {{"HOME", "~"}}, "XDG_PICTURES_DIR=\"$HOME/Gone\"\n", ""},
      {"no such entry", "", {{"HOME", "~"}}, "XDG_MUSIC_DIR=\"$HOME/Pictures\"\n", ""},
      {"no file", "", {{"HOME", "~"}}, "", ""},
      {"the home folder itself: switched off", "", {{"HOME", "~"}}, "XDG_PICTURES_DIR=\"$HOME/\"\n", ""},
      {"a relative value", "", {{"HOME", "~"}}, "XDG_PICTURES_DIR=\"Pictures\"\n", ""},
      {"the last entry counts", "", {{"HOME", "~"}},
       "XDG_PICTURES_DIR=\"$HOME/Gone\"\nXDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "~/Pictures"},
      {"XDG_CONFIG_HOME elsewhere", "", {{"HOME", "~"}, {"XDG_CONFIG_HOME", "~/other"}},
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
      {"a relative XDG_CONFIG_HOME is ignored", "", {{"HOME", "~"}, {"XDG_CONFIG_HOME", "other"}},
       "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", "~/Pictures"},
      {"no HOME", "", {}, "XDG_PICTURES_DIR=\"$HOME/Pictures\"\n", ""},
  };
  // Only a leading ~ is replaced, so ~/other becomes <home>/other. An empty string stays empty,
  // which lets an empty expectation go through the same call.
  auto expand = [&](std::string value) {
    if (value.rfind("~", 0) == 0) value = h + value.substr(1);
    return value;
  };
  for (const FolderCase& c : cases) {
    // The home is rebuilt for each case, so no user-dirs.dirs is left over from the one before.
    // Pictures and Fotos exist, Gone is never made, and other holds no user-dirs.dirs, which is
    // why the case with XDG_CONFIG_HOME elsewhere expects the current folder.
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    fs::create_directories(home / "other");
    fs::create_directories(home / "Pictures");
    fs::create_directories(home / "Fotos");
    if (!c.user_dirs.empty()) {
      std::string text = c.user_dirs;
      // Searching for the quote and ~ together limits this to the start of a quoted value; at + 1
      // steps over the quote, so it stays in the file.
      for (std::size_t at; (at = text.find("\"~")) != std::string::npos;) text.replace(at + 1, 1, h);
      std::ofstream(home / ".config" / "user-dirs.dirs") << text;
    }
    const Environment environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
      // A name the case does not list is reported as unset, which is not the same as set to an
      // empty string.
      if (found == c.environment.end()) return std::nullopt;
      return expand(found->second);
    };
    EXPECT_EQ(screenshot_folder(c.chosen, environment), expand(c.expected)) << c.what;
  }
  fs::remove_all(home);
  EXPECT_EQ(in_folder("", "shot.png"), "shot.png");
  EXPECT_EQ(in_folder("/a/b/", "shot.png"), "/a/b/shot.png");
  EXPECT_EQ(in_folder("/a/b", "shot.png"), "/a/b/shot.png");
}

TEST(ScreenshotFolder, AChosenFolderIsMadeWithItsParentsForItsOwnerOnly) {
  const fs::path top = fs::temp_directory_path() / ("orbitweave-make-" + std::to_string(::getpid()));
  fs::remove_all(top);
  fs::create_directories(top);
  // The mode 0750 differs from the 0700 expected of new folders, so a change to the existing
  // parent would show below.
  fs::permissions(top, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec);
  std::string error;
  // Two levels are missing here, so Pictures has to be made before orbits, and the slash at the
  // end must not get in the way.
  ASSERT_TRUE(make_folder((top / "Pictures/orbits").string() + "/", error)) << error;
  for (const fs::path& made : {top / "Pictures", top / "Pictures/orbits"}) {
    struct stat status {};
    ASSERT_EQ(::stat(made.c_str(), &status), 0) << made;
    EXPECT_TRUE(S_ISDIR(status.st_mode));
    EXPECT_EQ(status.st_mode & 07777, 0700u) << made;
  }
  EXPECT_EQ(fs::status(top).permissions() & fs::perms::all, fs::perms::owner_all | fs::perms::group_read |
                                                                   fs::perms::group_exec)
      << "an existing parent is left as it was";
  EXPECT_TRUE(make_folder((top / "Pictures/orbits").string(), error)) << "there already";
  EXPECT_TRUE(make_folder("", error)) << "the current folder";

  // A regular file stands where a folder is needed. The error must name that file, not the shots
  // folder below it.
  std::ofstream(top / "file") << "x";
  EXPECT_FALSE(make_folder((top / "file/shots").string(), error));
  EXPECT_EQ(error, (top / "file").string() + ": Not a directory");
  fs::remove_all(top);
}

}  // namespace
}  // namespace orbitweave
