#include "platform/sdl/wake_protocol.h"

#include <algorithm>

namespace orbitweave {

WakeProtocol::Wait::Wait(WakeProtocol& protocol, Clock::time_point deadline) : protocol_(protocol), deadline_(deadline) {
  protocol_.wait_deadline_.store(deadline.time_since_epoch().count());  // before the epoch: see sleep_ms()
  protocol_.wait_epoch_.fetch_add(1);                                    // before the flag: see look()
  protocol_.program_waiting_.store(true);
}

WakeProtocol::Wait::~Wait() {
  protocol_.program_waiting_.store(false);
  const Sleep sleep = protocol_.presenter_sleep_.exchange(Sleep::awake);
  if (sleep == Sleep::until_woken || (sleep == Sleep::until_deadline && Clock::now() < deadline_)) {
    protocol_.wake_presenter_();
  }
}

int WakeProtocol::sleep_ms(bool repaint, Clock::time_point frame_due) {
  if (!repaint && settled()) {
    const Clock::time_point deadline{Clock::duration{wait_deadline_.load()}};
    const auto now = Clock::now();
    const bool timed = deadline > now;
    // Announce the sleep, then look again: a wait that ended meanwhile
    // either sees the announcement and wakes us, or is seen here.
    presenter_sleep_.store(timed ? Sleep::until_deadline : Sleep::until_woken);
    if (settled()) {
      if (!timed) return -1;
      // A little after it, when the program has most likely begun its next
      // wait; a day at most, where SDL's int would not hold the deadline.
      const auto left_ms = std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count() + 1;
      return static_cast<int>(std::min<std::int64_t>(left_ms, 86'400'000));
    }
    presenter_sleep_.store(Sleep::awake);
  }
  const auto now = Clock::now();
  if (repaint || now >= frame_due) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(frame_due - now).count();
  return static_cast<int>(std::max<std::int64_t>(1, left));
}

}  // namespace orbitweave
