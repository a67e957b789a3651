// Checks that a call stops the program with a given fatal error.
//
//   EXPECT_TRUE(stops_with(error_illegal_request, [&] { surface.locate(0, 1); })) << "row 0";
//
// On failure it says what happened instead: the call returned, raised
// another error number, or threw something else.
#pragma once

#include <gtest/gtest.h>

#include <exception>

#include "base/program_stop.h"

namespace orbitweave {

template <class Call>
::testing::AssertionResult stops_with(int code, Call&& call) {
  try {
    call();
  } catch (const FatalError& error) {
    if (error.code() == code) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "FatalError " << error.code() << " instead of " << code;
  } catch (const std::exception& other) {
    return ::testing::AssertionFailure() << "threw \"" << other.what() << "\" instead of FatalError " << code;
  }
  return ::testing::AssertionFailure() << "returned instead of raising FatalError " << code;
}

}  // namespace orbitweave
