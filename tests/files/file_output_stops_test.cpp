// FileOutput given up, failing or stopped: the old file stays, the first
// error is kept, and a stop finds every temporary left open.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/files/file_output.h"
#include "platform/files/pending_temporaries.h"
#include "file_output_checks.h"
#include "output_folder.h"

namespace orbitweave {
namespace {

namespace fs = std::filesystem;

TEST(FileOutput, AGivenUpFileLeavesTheOldOneAndNoTemporary) {
  OutputFolder folder("file_output_abandon");
  const fs::path path = folder.path() / "shot.png";
  const std::string path_text = path.string();
  std::string error;

  const std::function<void(FileOutput&)> ways[] = {
      [](FileOutput& out) { out.abandon(); },
      [](FileOutput&) {},  // the destructor
      [&](FileOutput& out) {
        // An interrupt removes the temporary under the open output: its
        // commit then fails and the old file stays.
        remove_pending_temporaries();
        EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
        EXPECT_FALSE(out.commit(error));
        EXPECT_EQ(error, "cannot write " + path_text + ": No such file or directory");
      },
  };
  for (const auto& give_up : ways) {
    write_file(path, "the old picture");
    {
      FileOutput out;
      ASSERT_TRUE(out.open(path_text, error)) << error;
      out.write("new", 3);
      EXPECT_EQ(folder.temporaries().size(), 1u);
      give_up(out);
    }
    EXPECT_EQ(read_file(path), "the old picture");
    EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
  }
}

TEST(FileOutput, KeepsTheFirstWriteError) {
  FileOutput out;
  std::string error;
  ASSERT_TRUE(out.open("/dev/full", error)) << error;
  const std::string bytes = payload();
  EXPECT_FALSE(out.write(bytes.data(), bytes.size()));
  EXPECT_TRUE(out.failed());
  EXPECT_FALSE(out.write("more", 4));
  EXPECT_FALSE(out.commit(error));
  EXPECT_EQ(error, "cannot write /dev/full: No space left on device");
}

// A stop removes the temporaries of every output open at once, however many.
TEST(FileOutput, AStopFindsTheTemporariesOfManyOutputs) {
  OutputFolder folder("file_output_many");
  std::vector<std::unique_ptr<FileOutput>> outputs;
  for (int i = 0; i < 150; ++i) {
    outputs.push_back(std::make_unique<FileOutput>());
    std::string error;
    ASSERT_TRUE(outputs.back()->open((folder.path() / ("out-" + std::to_string(i) + ".png")).string(), error))
        << error;
  }
  EXPECT_EQ(folder.temporaries().size(), 150u);
  remove_pending_temporaries();
  EXPECT_EQ(folder.temporaries(), std::vector<std::string>{});
}

}  // namespace
}  // namespace orbitweave
