/*
 * Runs screenshot_folder over a table of environments and user-dirs.dirs files, with a temporary
 * home rebuilt for each row, then checks how in_folder joins a folder and a file name. The
 * environment goes in as a lookup function, so a row can set or omit HOME without touching the
 * process's own variables. An empty result means the current folder, and in_folder then leaves the
 * name bare.
 */
#include "platform/sdl/window/screenshot_folder.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// A variable left out of `environment` is unset for that row, which is not the same as empty.
struct FolderCase {
  const char* what;
  std::string chosen;
  std::map<std::string, std::string> environment;  // "~" in a value stands for the temporary home
  std::string user_dirs;                           // written to <home>/.config/user-dirs.dirs unless empty
  std::string expected;                            // "~" as above; empty: the current folder
};

TEST(ScreenshotFolder, ChosenThenXdgPicturesThenTheCurrentFolder) {
  // The process id keeps runs at the same time apart, as each deletes and rebuilds its home.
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
  // Replaces a leading "~" only: with home /tmp/h, "~/Fotos" becomes "/tmp/h/Fotos", while
  // "/somewhere/shots", "other" and "" come back unchanged.
  auto expand = [&](std::string value) {
    if (value.rfind("~", 0) == 0) value = h + value.substr(1);
    return value;
  };
  for (const FolderCase& c : cases) {
    // Without this the user-dirs.dirs of the row before would still be there for "no file", which
    // writes none.
    fs::remove_all(home);
    fs::create_directories(home / ".config");
    // Holds no user-dirs.dirs, so the row that points XDG_CONFIG_HOME here must not fall back to
    // the file in .config.
    fs::create_directories(home / "other");
    fs::create_directories(home / "Pictures");
    fs::create_directories(home / "Fotos");
    if (!c.user_dirs.empty()) {
      std::string text = c.user_dirs;
      // Searches for the quote and the tilde together and replaces from at + 1, which keeps the
      // quote.
      for (std::size_t at; (at = text.find("\"~")) != std::string::npos;) text.replace(at + 1, 1, h);
      std::ofstream(home / ".config" / "user-dirs.dirs") << text;
    }
    const Environment environment = [&](const char* name) -> std::optional<std::string> {
      const auto found = c.environment.find(name);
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

}  // namespace
}  // namespace orbitweave
