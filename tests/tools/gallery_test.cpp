// The README's gallery doubles as golden images: the render tool must still
// draw every committed picture and animation byte for byte.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/picture_list.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

// Binary mode keeps the bytes as they are on disk, which a comparison byte for byte needs.
std::string file_bytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs the tool without a shell, so options need no quoting. The strings are taken by value
// because execv wants writable pointers, and they must outlive argv, which only points into them.
int run_render(std::vector<std::string> arguments) {
  std::vector<char*> argv;
  std::string program = ORBITWEAVE_RENDER_PATH;
  argv.push_back(program.data());
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);
  const pid_t child = fork();
  if (child == 0) {
    execv(argv[0], argv.data());
    // Reached only when execv fails. _exit skips the exit handlers and buffered output copied from
    // the test process.
    _exit(127);
  }
  int status = 0;
  waitpid(child, &status, 0);
  // -1 stands for an end by signal, which no exit status can equal.
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Gallery, RenderToolStillDrawsEveryCommittedFile) {
  const std::vector<ListedPicture> entries = read_picture_list(fs::path(ORBITWEAVE_GALLERY_DIR) / "pictures.txt");
  // An empty list would let the loop pass without drawing anything.
  ASSERT_FALSE(entries.empty());
  // The process id keeps test runs at the same time out of each other's folder.
  const fs::path directory = fs::path(::testing::TempDir()) / ("gallery-" + std::to_string(getpid()));
  fs::create_directories(directory);
  for (const ListedPicture& entry : entries) {
    SCOPED_TRACE(entry.name);
    const fs::path drawn = directory / entry.name;
    std::vector<std::string> arguments = entry.options;
    const fs::path extension = drawn.extension();
    // The file's extension picks the output option; whatever is not .gif, .svg or .pdf goes to
    // --output.
    arguments.push_back(extension == ".gif"   ? "--animation"
                        : extension == ".svg" ? "--svg"
                        : extension == ".pdf" ? "--pdf"
                                              : "--output");
    arguments.push_back(drawn.string());
    ASSERT_EQ(run_render(arguments), 0);
    // Compared inside EXPECT_TRUE so that a failure does not print the binary contents.
    EXPECT_TRUE(file_bytes(drawn) == file_bytes(fs::path(ORBITWEAVE_GALLERY_DIR) / entry.name))
        << "the tool draws " << entry.name
        << " differently now; if that is meant, run docs/gallery/make-gallery.sh and look at the pictures";
  }
  fs::remove_all(directory);
}

}  // namespace
}  // namespace orbitweave
