// What every command-line test checks of an end: a complaint is exit status
// 2, nothing on standard output and exactly one line on standard error that
// names the culprit; --help and --version are status 0 on standard output.
#pragma once

#include <gtest/gtest.h>

#include <string>

namespace orbitweave {

inline void expect_complaint(int status, const std::string& out, const std::string& err, const std::string& culprit,
                             const std::string& shown) {
  EXPECT_EQ(status, 2) << shown;
  EXPECT_EQ(out, "") << shown;
  ASSERT_FALSE(err.empty()) << shown;
  EXPECT_EQ(err.find('\n'), err.size() - 1) << shown << err;
  EXPECT_NE(err.find(culprit), std::string::npos) << shown << "names not " << culprit << ": " << err;
}

inline void expect_answer(int status, const std::string& out, const std::string& err, const std::string& shown) {
  EXPECT_EQ(status, 0) << shown;
  EXPECT_FALSE(out.empty()) << shown;
  EXPECT_EQ(err, "") << shown;
}

}  // namespace orbitweave
