// Reads a list of pictures drawn by the render tool (docs/gallery/pictures.txt,
// tests/data/golden/cases.txt): one a line, the file name and then the tool's
// options; empty lines and lines starting with # are skipped.
//
//   for (const ListedPicture& picture : read_picture_list(folder / "cases.txt"))
//     render(picture.options, picture.name);
#pragma once

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace orbitweave {

struct ListedPicture {
  std::string name;
  std::vector<std::string> options;
};

inline std::vector<ListedPicture> read_picture_list(const std::filesystem::path& list_path) {
  std::ifstream list(list_path);
  std::vector<ListedPicture> pictures;
  for (std::string line; std::getline(list, line);) {
    std::istringstream words(line);
    ListedPicture picture;
    if (!(words >> picture.name) || picture.name[0] == '#') continue;
    for (std::string word; words >> word;) picture.options.push_back(word);
    pictures.push_back(picture);
  }
  return pictures;
}

}  // namespace orbitweave
