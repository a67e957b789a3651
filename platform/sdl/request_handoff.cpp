/*
 * Passes one request at a time between two threads; a single condition variable serves both
 * directions, so each sleeper rechecks its own condition.
 */
#include "platform/sdl/request_handoff.h"

namespace orbitweave {

bool RequestHandoff::post(Request request, WindowPicture* picture, std::string& error,
                          const std::function<void()>& wake_main) {
  {
    Lock lock(mutex_);
    request_ = request;
    picture_ = picture;
    done_ = false;
  }
  condition_.notify_all();
  wake_main();
  // done() may already have run here; done_ records it, so the loop then skips the wait.
  Lock lock(mutex_);
  while (!done_) condition_.wait(lock);
  request_ = Request::none;
  picture_ = nullptr;
  error = error_;
  return ok_;
}

bool RequestHandoff::pending(Pending& pending) {
  Lock lock(mutex_);
  if (!waiting()) return false;
  pending = Pending{request_, picture_};
  return true;
}

void RequestHandoff::done(bool ok, const std::string& error) {
  {
    Lock lock(mutex_);
    ok_ = ok;
    error_ = error;
    done_ = true;
  }
  condition_.notify_all();
}

void RequestHandoff::wait(const std::function<bool()>& stop) {
  Lock lock(mutex_);
  while (!waiting() && !stop()) condition_.wait(lock);
}

// Taking the lock keeps the notification from falling between a sleeper's check of stop() and its
// wait.
void RequestHandoff::notify() {
  { Lock lock(mutex_); }
  condition_.notify_all();
}

}  // namespace orbitweave
