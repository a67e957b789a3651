/*
 * Checks how a presenter decides how long to sleep beside a program that waits. The presenter
 * looks, copies and reports what it has checked; after that sleep_ms may return -1, a sleep
 * without end, because the end of the Wait calls the wake callback. Without a wait, or before the
 * check, the sleep stays finite, and a wait that runs to its deadline needs no call.
 */
#include "platform/sdl/wake_protocol.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

namespace orbitweave {
namespace {

using Clock = WakeProtocol::Clock;
using namespace std::chrono_literals;

struct Protocol {
  // Counts the calls of the wake callback, which is how the tests tell a sleeper that was woken
  // from one that woke by itself.
  std::atomic<int> wakes{0};
  WakeProtocol protocol{[this] { ++wakes; }};

  // The presenter's round: look, copy (nothing here), note it as checked.
  void check() { protocol.checked(protocol.look()); }
};

TEST(WakeProtocol, ThePresenterSleepsOnlyThroughAWaitItHasChecked) {
  Protocol p;
  const auto frame_due = Clock::now() + 1h;
  EXPECT_GT(p.protocol.sleep_ms(false, frame_due), 0) << "no wait: it keeps the frame pace";
  {
    WakeProtocol::Wait wait(p.protocol, WakeProtocol::no_deadline);
    EXPECT_NE(p.protocol.sleep_ms(false, frame_due), -1) << "not yet checked: the screen may still change";
    p.check();
    EXPECT_EQ(p.protocol.sleep_ms(true, frame_due), 0) << "a repaint comes first";
    EXPECT_EQ(p.protocol.sleep_ms(false, frame_due), -1);
    EXPECT_EQ(p.wakes, 0);
  }
  EXPECT_EQ(p.wakes, 1) << "the wait's end wakes the sleeper";
  {
    WakeProtocol::Wait next(p.protocol, WakeProtocol::no_deadline);
    EXPECT_NE(p.protocol.sleep_ms(false, frame_due), -1) << "a new wait is a new epoch";
  }
  EXPECT_EQ(p.wakes, 1) << "nobody slept: nobody to wake";
}

TEST(WakeProtocol, AWaitWithADeadlineLetsThePresenterWakeByItself) {
  Protocol p;
  {
    WakeProtocol::Wait wait(p.protocol, Clock::now() + 30ms);
    p.check();
    // The frame is due now, so the wait's deadline sets the length: 30 ms less the time already
    // gone, with a little room for rounding.
    const int ms = p.protocol.sleep_ms(false, Clock::now());
    EXPECT_GE(ms, 25);
    EXPECT_LE(ms, 32);
    std::this_thread::sleep_for(35ms);  // the wait ends at its deadline
  }
  EXPECT_EQ(p.wakes, 0) << "it woke by itself at the deadline";
  {
    WakeProtocol::Wait wait(p.protocol, Clock::now() + 1h);
    p.check();
    EXPECT_GT(p.protocol.sleep_ms(false, Clock::now()), 1000);
  }
  EXPECT_EQ(p.wakes, 1) << "ended early: woken";
}

TEST(WakeProtocol, AWaitEndsWhenReadyAfterANotifyOrAtItsDeadline) {
  Protocol p;
  std::atomic<bool> ready{true};
  EXPECT_TRUE(p.protocol.wait_until(WakeProtocol::forever, [&] { return ready.load(); })) << "ready at once";

  ready = false;
  EXPECT_FALSE(p.protocol.wait_until(Clock::now() + 20ms, [&] { return ready.load(); })) << "the deadline came";

  std::thread other([&] {
    std::this_thread::sleep_for(20ms);
    ready = true;
    // ready is set before notify because the waiter tests it on waking; in the other order it
    // could find false and sleep on, with no deadline to end it.
    p.protocol.notify();
  });
  EXPECT_TRUE(p.protocol.wait_until(WakeProtocol::forever, [&] { return ready.load(); }));
  other.join();
}

}  // namespace
}  // namespace orbitweave
