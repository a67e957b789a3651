// A test fixture that runs orbitweave-render, and other programs, in a
// folder of its own, removed afterwards; and the check that a command line
// was refused as the tool refuses one.
//
//   class SheetRender : public RenderToolFolder {};
//   TEST_F(SheetRender, ...) {
//     const CapturedRun run = render({"--sheet", "1,2", "--output", path("sheet.png")});
//     EXPECT_TRUE(refused_in_one_line(render({"--sheet", ""})));
//     expect_all_refused({{"--sheet", "1:2:0"}, {"--columns", "0"}});
//   }
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/captured_run.h"

namespace orbitweave {

class RenderToolFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    directory_ = std::filesystem::path(::testing::TempDir()) /
                 (std::string(test->test_suite_name()) + "-" + std::to_string(getpid()));
    std::filesystem::create_directories(directory_);
  }
  void TearDown() override { std::filesystem::remove_all(directory_); }

  CapturedRun render(const std::vector<std::string>& arguments) const {
    return run_captured(directory_, "", ORBITWEAVE_RENDER_PATH, arguments);
  }
  CapturedRun run(const std::string& program, const std::vector<std::string>& arguments) const {
    return run_captured(directory_, "", program, arguments);
  }
  std::string path(const char* name) const { return (directory_ / name).string(); }
  // Every command line refused_in_one_line; a failure names its arguments.
  void expect_all_refused(const std::vector<std::vector<std::string>>& command_lines) const;

  std::filesystem::path directory_;
};

// Exit status 2, nothing on standard output, one line on standard error
// from the tool.
inline ::testing::AssertionResult refused_in_one_line(const CapturedRun& run) {
  if (run.status != 2 || !run.out.empty() || run.err.empty() || run.err.find('\n') != run.err.size() - 1 ||
      run.err.rfind("orbitweave-render: ", 0) != 0) {
    return ::testing::AssertionFailure() << "status " << run.status << ", said \"" << run.err << "\"";
  }
  return ::testing::AssertionSuccess();
}

inline void RenderToolFolder::expect_all_refused(const std::vector<std::vector<std::string>>& command_lines) const {
  for (const std::vector<std::string>& arguments : command_lines) {
    std::string shown;
    for (const std::string& argument : arguments) shown.append("[").append(argument, 0, 20).append("] ");
    EXPECT_TRUE(refused_in_one_line(render(arguments))) << shown;
  }
}

}  // namespace orbitweave
