// Replays saved inputs of one fuzz target as tests: one test per file of the
// folders named on the command line (missing folders are skipped).
//
//   number_text_replay fuzz/corpus/number_text fuzz/regressions/number_text
//
// A failed property throws here instead of aborting, so that the test of that
// file fails with the property's text and the other files still run.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "fuzz_target.h"

namespace orbitweave::fuzz {

namespace {

struct PropertyFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

std::vector<std::uint8_t> file_bytes(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class ReplayInput : public ::testing::Test {
 public:
  explicit ReplayInput(std::filesystem::path path) : path_(std::move(path)) {}

  void TestBody() override {
    const std::vector<std::uint8_t> bytes = file_bytes(path_);
    try {
      fuzz_one_input(bytes.data(), bytes.size());
    } catch (const PropertyFailure& failure) {
      FAIL() << path_.string() << ": property failed: " << failure.what();
    }
  }

 private:
  std::filesystem::path path_;
};

}  // namespace

void property_failed(const char* what) { throw PropertyFailure(what); }

}  // namespace orbitweave::fuzz

int main(int argc, char** argv) {
  ::testing::InitGoogleTest(&argc, argv);
  namespace fs = std::filesystem;
  int registered = 0;
  for (int i = 1; i < argc; ++i) {
    const fs::path folder = argv[i];
    if (!fs::is_directory(folder)) continue;
    std::vector<fs::path> files;
    for (const auto& entry : fs::directory_iterator(folder)) {
      if (entry.is_regular_file() && entry.path().filename().string().front() != '.') files.push_back(entry.path());
    }
    std::sort(files.begin(), files.end());
    const std::string suite = folder.parent_path().filename().string() + "/" + folder.filename().string();
    for (const fs::path& file : files) {
      ::testing::RegisterTest(suite.c_str(), file.filename().string().c_str(), nullptr, nullptr, __FILE__, __LINE__,
                              [file]() -> ::testing::Test* { return new orbitweave::fuzz::ReplayInput(file); });
      ++registered;
    }
  }
  if (registered == 0) {
    std::fprintf(stderr, "no saved inputs in the folders given\n");
    return 1;
  }
  return RUN_ALL_TESTS();
}
