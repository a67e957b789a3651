// The machine's program side: what the program thread calls.
#include "platform/sdl/sdl_machine.h"

#include <algorithm>
#include <chrono>

#include "base/program_stop.h"
#include "platform/sdl/day_clock.h"
#include "platform/screen_pixel.h"

namespace orbitweave {

namespace {

using Clock = std::chrono::steady_clock;

}  // namespace

SdlMachine::SdlMachine(const char* program_name, WindowSettings settings, std::string events_error)
    : name_(program_name),
      settings_(std::move(settings)),
      events_error_(std::move(events_error)),
      protocol_([this] { push_wake_event(); }),
      time_of_day_(local_microseconds_since_midnight),
      run_title_(settings_.points_per_second) {
  if (events_error_.empty()) wake_event_ = SDL_RegisterEvents(1);
  core_.closing = &closing_;
  core_.units_ran = [this](std::uint64_t units) { units_ran(units); };
}

SdlMachine::~SdlMachine() = default;

// --- Display and keys (program thread) ----------------------------------------------

void SdlMachine::open_screen() {
  if (closing_.load()) throw ProgramEnd();
  for (std::uint8_t& pixel : framebuffer_) store_pixel(&pixel, 0);
  std::string error;
  if (!post(Request::open_screen, error, nullptr)) throw FatalError(error_illegal_request, error);
}

void SdlMachine::close_screen() {
  std::string error;
  post(Request::close_screen, error, nullptr);
}

bool SdlMachine::take_key(Key& key) {
  if (closing_.load()) throw ProgramEnd();
  take_screenshot_if_asked();
  return keys_.queue.pop(key);
}

// --- The run in the title (program thread) -------------------------------------------

void SdlMachine::run_started(double increment_degrees, bool linked) {
  run_title_.started(increment_degrees, linked);
  push_wake_event();
}

void SdlMachine::run_stopped(std::uint64_t points) {
  run_title_.stopped(points);
  push_wake_event();
}

void SdlMachine::run_left() {
  run_title_.left();
  push_wake_event();
}

// --- Clock (program thread) ---------------------------------------------------------

std::uint32_t SdlMachine::tick_count() { return tick_of_day(time_of_day_()); }

std::uint64_t SdlMachine::steady_ns() {
  return static_cast<std::uint64_t>(
      std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
}

namespace {

// A steady_ns() reading as a time point; one past the clock's range as its end.
Clock::time_point steady_time(std::uint64_t ns) {
  using Ns = std::chrono::nanoseconds;
  if (ns >= static_cast<std::uint64_t>(std::chrono::duration_cast<Ns>(Clock::duration::max()).count())) {
    return Clock::time_point::max();
  }
  return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ns(static_cast<Ns::rep>(ns))));
}

}  // namespace

void SdlMachine::wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) {
  // A wait for a tick ends at the next one at the latest, a timed one at its
  // deadline; the presenter may sleep until then and look at the screen by
  // itself. Every sleep is on the steady clock and a tick wait lasts to the
  // next tick at most, so a time of day set back or forward (or midnight)
  // ends it within a tick: the count then differs.
  const bool timed = (wake & wake_on_deadline) != 0;
  const Clock::time_point due = timed ? steady_time(deadline_ns) : Clock::time_point::max();
  Clock::time_point deadline = timed ? due : WakeProtocol::no_deadline;
  if (wake & wake_on_tick) {
    const auto tick = Clock::now() + std::chrono::microseconds(microseconds_to_next_tick(time_of_day_()));
    deadline = timed ? std::min(deadline, tick) : tick;
  }
  WakeProtocol::Wait scope(protocol_, deadline);
  const auto woken = [&] { return closing_.load() || screenshots_.asked() || woken_by_keys(wake); };
  for (;;) {
    if (closing_.load()) throw ProgramEnd();
    take_screenshot_if_asked();
    if (woken_by_keys(wake)) return;
    if (timed && Clock::now() >= due) return;
    Clock::time_point until = due;
    if (wake & wake_on_tick) {
      const std::int64_t now = time_of_day_();
      if (tick_of_day(now) != seen_tick) return;
      until = std::min(due, Clock::now() + std::chrono::microseconds(microseconds_to_next_tick(now)));
    }
    protocol_.wait_until(until, woken);
  }
}

bool SdlMachine::woken_by_keys(unsigned wake) const {
  return keys_.holds(wake);
}

// --- Tone (program thread, or the timer's context inside on_unit) ------------------

void SdlMachine::set_tone(std::uint16_t divisor) {
  RecursiveLock lock(core_.lock);
  core_.engine->set_tone(divisor);
}

void SdlMachine::tone_off() {
  RecursiveLock lock(core_.lock);
  core_.engine->tone_off();
}

void SdlMachine::start_units(UnitListener& listener) {
  RecursiveLock lock(core_.lock);
  timer_->bring_to_now();
  core_.engine->start_units(listener, periods_to_next_tick());
  units_running_.store(true);
  timer_->units_started();
}

void SdlMachine::stop_units() {
  RecursiveLock lock(core_.lock);
  core_.engine->stop_units();
  units_running_.store(false);
}

void SdlMachine::wait_for_unit() {
  if (closing_.load()) throw ProgramEnd();
  if (!units_running_.load()) return;
  WakeProtocol::Wait scope(protocol_, WakeProtocol::no_deadline);
  const std::uint64_t seen = units_done_.load();
  const auto unit_done = [&] { return closing_.load() || !units_running_.load() || units_done_.load() != seen; };
  do {
    protocol_.wait_until(WakeProtocol::forever, [&] { return unit_done() || screenshots_.asked(); });
    take_screenshot_if_asked();
  } while (!unit_done());
  if (closing_.load()) throw ProgramEnd();
}

std::uint32_t SdlMachine::periods_to_next_tick() {
  const std::int64_t to_tick = microseconds_to_next_tick(time_of_day_());
  double periods = static_cast<double>(to_tick) * reference_clock_hz / 1e6;
  // The engine counts from the next sample it makes. With a sound card that
  // lies up to a buffer ahead of now.
  periods -= timer_->samples_ahead() * reference_clock_hz / core_.engine->sample_rate();
  return periods <= 0 ? 0 : static_cast<std::uint32_t>(periods + 0.5);
}

void SdlMachine::units_ran(std::uint64_t units) {
  units_done_.fetch_add(units);
  protocol_.notify();
}

// --- Tests (program thread) ------------------------------------------------------------

bool SdlMachine::read_picture(WindowPicture& picture) {
  std::string error;
  return post(Request::read_picture, error, &picture);
}

void SdlMachine::post_quit() {
  SDL_Event event{};
  event.type = SDL_QUIT;
  SDL_PushEvent(&event);
}

void SdlMachine::post_audio_device_removed() {
  SDL_Event event{};
  event.type = SDL_AUDIODEVICEREMOVED;
  event.adevice.which = sound_device_.load();
  event.adevice.iscapture = 0;
  SDL_PushEvent(&event);
}

}  // namespace orbitweave
