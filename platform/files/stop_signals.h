// The signals that ask a program to stop, in one list for every program, and
// how a tool that writes files ends on them: as a shell reports a process
// ended by signal N, with status 128 + N, and without a temporary file left.
//
//   catch_stop_signals();                  // at the start, before other threads
//   while (working) {
//     ...;                                 // a few milliseconds of work
//     if (stop_requested()) return give_up(stop_status());   // abandon the outputs
//   }
//
// A writer that may block (a FIFO's open, a write to a pipe or a device)
// does it inside a StopWait: a stop requested before or during the wait
// ends the process there and then, after removing every pending temporary
// file (see pending_temporaries.h). A stop outside a wait only sets the
// request, and interrupts no more than the system call it lands in (the
// handlers do not restart them), so the work ends at its next look.
//
// The window programs take the same list on a thread of their own (see
// platform/sdl/signal_watch.h) and ignore SIGPIPE instead.
#pragma once

#include <csignal>

namespace orbitweave {

// What a terminal, a session's end, kill, timeout and a closed pipe send.
inline constexpr int stop_signals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2, SIGALRM, SIGPIPE};

// Installs the handler for each stop signal; SIGHUP stays ignored when the
// program was started so (by nohup). SIGINT and SIGQUIT are caught even when
// a shell without job control started the program in the background with
// them ignored, so that kill -INT still stops it.
void catch_stop_signals();

// The first stop signal caught; 0 while none was (or none came before
// settle_stop).
int stop_signal();
inline bool stop_requested() { return stop_signal() != 0; }
// 128 + stop_signal().
int stop_status();

// Settles, once and for good, whether a stop ends the run: true when one
// came already (stop_status() says which). After a false, a stop is too late
// to change the outcome and is not heard: stop_requested() stays false and
// no StopWait ends the process. Every later call gives the same answer. The
// moment before a run puts its outputs in place (see output_set.h).
bool settle_stop();

// While one lives, on any thread, a stop ends the process at once.
class StopWait {
 public:
  StopWait();
  ~StopWait();
  StopWait(const StopWait&) = delete;
  StopWait& operator=(const StopWait&) = delete;
};

}  // namespace orbitweave
