/*
 * Keeps a silent engine in step with the steady clock. origin_ is the instant of sample 0; the
 * thread sleeps until the next unit's sample, then advance renders up to the present, all under
 * core_.lock.
 */
#include "platform/sound/silent_timer.h"

namespace orbitweave {

namespace {

constexpr std::uint32_t silent_sample_rate = 48000;
using Clock = std::chrono::steady_clock;

std::uint64_t samples_between(Clock::time_point origin, Clock::time_point at, std::uint32_t rate) {
  if (at <= origin) return 0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at - origin).count();
  const auto seconds = static_cast<std::uint64_t>(ns / 1'000'000'000);
  const auto rest = static_cast<std::uint64_t>(ns % 1'000'000'000);
  // Whole seconds are scaled apart so that a long run cannot overflow: 1.5 s at 48000 gives 48000
  // + 24000.
  return seconds * rate + rest * rate / 1'000'000'000;
}

Clock::duration duration_of(std::uint64_t samples, std::uint32_t rate) {
  // Rounds up so that a wake-up finds its sample due: sample 1 at 48000 Hz lies at 20834 ns, while
  // 20833 would still count as 0.
  return std::chrono::seconds(samples / rate) +
         std::chrono::nanoseconds(((samples % rate) * 1'000'000'000 + rate - 1) / rate);
}

}  // namespace

SilentTimer::SilentTimer(TimerCore& core, double samples_ahead) : core_(core) {
  RecursiveLock lock(core_.lock);
  if (core_.engine == nullptr) {
    core_.engine = std::make_unique<ToneEngine>(silent_sample_rate, ToneEngine::Output::silent);
    origin_ = Clock::now();
  } else {
    ToneEngine& engine = *core_.engine;
    engine.make_silent();
    const auto ahead = std::chrono::duration_cast<Clock::duration>(
        std::chrono::duration<double>(samples_ahead / engine.sample_rate()));
    // Places sample 0 in the past so that position() falls due `ahead` from now.
    origin_ = Clock::now() + ahead - duration_of(engine.position(), engine.sample_rate());
  }
  thread_ = std::thread(&SilentTimer::loop, this);
}

SilentTimer::~SilentTimer() {
  {
    // Under the lock, quit_ cannot change between the loop's test and its sleep, which would lose
    // the notification.
    RecursiveLock lock(core_.lock);
    quit_ = true;
  }
  wake_.notify_all();
  thread_.join();
}

void SilentTimer::loop() {
  RecursiveLock lock(core_.lock);
  while (!quit_) {
    advance();
    ToneEngine& engine = *core_.engine;
    if (engine.units_running() && !core_.closing->load()) {
      wake_.wait_until(lock, origin_ + duration_of(engine.next_unit_sample(), engine.sample_rate()));
    } else {
      wake_.wait(lock);
    }
  }
}

void SilentTimer::advance() {
  ToneEngine& engine = *core_.engine;
  const std::uint64_t now = samples_between(origin_, Clock::now(), engine.sample_rate());
  // Also keeps the unsigned subtraction below from wrapping while the engine is ahead.
  if (now <= engine.position() || core_.closing->load()) return;
  run_engine(core_, nullptr, static_cast<std::size_t>(now - engine.position()));
}

}  // namespace orbitweave
