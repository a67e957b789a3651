/*
 * Tells on standard error why a job failed and returns the exit status, so that a caller can
 * report and leave in one return statement.
 */
#include "tools/render_job.h"

#include <iostream>

#include "flow/program_driver.h"

namespace orbitweave {

int report_write_failure(const std::string& error) {
  std::cerr << "orbitweave-render: " << error << '\n';
  return exit_write_failed;
}

int report_fatal_error(const FatalError& error, const std::string& context) {
  // A headless run has no step locations.
  std::cerr << fatal_error_report(error.code(), 0) << '\n';
  // A cause is optional, and an empty one prints no blank line.
  if (!error.cause().empty()) std::cerr << error.cause() << '\n';
  if (!context.empty()) std::cerr << "orbitweave-render: " << context << '\n';
  return error.code();
}

}  // namespace orbitweave
