// What the render tool's longer modes (contact sheets, prints) share with
// the tool around them: how to tell they were asked to stop, and how they
// end.
//
//   int status = render_sheet(options, [] { return interrupted ? 128 + interrupted : 0; });
//
// Exit statuses: 0 written, 1 a file cannot be written, the error number
// after a fatal error of a run, or the interrupt's status.
#pragma once

#include <functional>
#include <string>

#include "base/program_stop.h"

namespace orbitweave {

// 0 while nothing asked the job to stop; otherwise the status to exit with.
using InterruptStatus = std::function<int()>;

inline constexpr int exit_write_failed = 1;

// "orbitweave-render: " and the reason on standard error; exit_write_failed.
int report_write_failure(const std::string& error);

// The program's own report of a fatal error ("Error 5"), its cause if it
// has one, and `context` on a line of its own if not empty; the error number.
int report_fatal_error(const FatalError& error, const std::string& context = {});

}  // namespace orbitweave
