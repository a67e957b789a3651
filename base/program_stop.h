// The two ways the program stops early, as exceptions that only the program
// driver catches.
//
//   throw FatalError(error_illegal_request);            // "Error 5"
//   throw FatalError(error_overflow).at(15);            // "Error 6 at pgm-ctr: 15"
//   throw ProgramEnd();                                 // Ctrl+Break, window closed
//
// FatalError carries the error number the user sees, the location of the
// failing step when known (0 when not), and an optional cause that is shown
// on a line of its own after the report (for example why no window opened).
#pragma once

#include <exception>
#include <string>
#include <utility>

namespace orbitweave {

enum ErrorCode : int {
  error_bad_parameter = 2,         // an item of the parameter text is not a number
  error_parameters_exhausted = 4,  // read past the end of the parameter text
  error_illegal_request = 5,       // bad music string, no display, argument out of range, bad float
  error_overflow = 6,
  error_out_of_memory = 7,
  error_division_by_zero = 11,
};

class FatalError : public std::exception {
 public:
  explicit FatalError(int code, std::string cause = {}) : code_(code), cause_(std::move(cause)) {}

  // Fills in the location unless a deeper level already knew it.
  FatalError& at(int location) {
    if (location_ == 0) location_ = location;
    return *this;
  }

  int code() const noexcept { return code_; }
  int location() const noexcept { return location_; }
  const std::string& cause() const noexcept { return cause_; }
  const char* what() const noexcept override { return "fatal error"; }

 private:
  int code_;
  int location_ = 0;
  std::string cause_;
};

// The normal end, reached early: Ctrl+Break acted on, or the window closed.
class ProgramEnd : public std::exception {
 public:
  const char* what() const noexcept override { return "program end"; }
};

}  // namespace orbitweave
