// What the program thread asks of the main thread, which owns the window:
// one request at a time, posted and waited for.
//
//   Program thread:                              Main thread:
//     std::string error;                           RequestHandoff::Pending pending;
//     if (!requests.post(Request::open_screen,      if (requests.pending(pending)) {
//                        nullptr, error, wake))       ... do pending.request ...
//       report(error);                                requests.done(ok, error);
//                                                   }
//
// The main thread sleeps in wait() while it has no window (SDL's event wait
// would poll); whoever changes what that sleep looks at calls notify().
#pragma once

#include <condition_variable>
#include <functional>
#include <string>

#include "platform/sdl/window/window_picture.h"
#include "base/thread_safety.h"

namespace orbitweave {

enum class Request { none, open_screen, close_screen, read_picture };

class RequestHandoff {
 public:
  // --- Program thread ---------------------------------------------------------
  // Posts `request`, calls `wake_main` (with no lock of ours held), and
  // waits until the main thread is done with it. `picture`: where
  // read_picture puts what the window shows.
  bool post(Request request, WindowPicture* picture, std::string& error, const std::function<void()>& wake_main)
      EXCLUDES(mutex_);

  // --- Main thread ------------------------------------------------------------
  struct Pending {
    Request request = Request::none;
    WindowPicture* picture = nullptr;
  };
  // The request waiting to be served, if any.
  bool pending(Pending& pending) EXCLUDES(mutex_);
  // The request is served: the program's post returns `ok`, and `error`.
  void done(bool ok, const std::string& error) EXCLUDES(mutex_);
  // Sleeps until a request waits or `stop()` holds; notify() makes it look.
  void wait(const std::function<bool()>& stop) EXCLUDES(mutex_);

  // --- Any thread -------------------------------------------------------------
  // Something that wait()'s `stop` looks at has changed.
  void notify() EXCLUDES(mutex_);

 private:
  bool waiting() const REQUIRES(mutex_) { return request_ != Request::none && !done_; }

  Mutex mutex_;
  std::condition_variable_any condition_;
  Request request_ GUARDED_BY(mutex_) = Request::none;
  WindowPicture* picture_ GUARDED_BY(mutex_) = nullptr;
  bool done_ GUARDED_BY(mutex_) = false;
  bool ok_ GUARDED_BY(mutex_) = false;
  std::string error_ GUARDED_BY(mutex_);
};

}  // namespace orbitweave
