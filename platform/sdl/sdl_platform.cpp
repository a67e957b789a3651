#include "platform/sdl/sdl_platform.h"

#include <SDL.h>
#include <SDL_opengl.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cctype>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include "platform/program_stop.h"
#include "platform/files/screen_png.h"
#include "platform/sdl/day_clock.h"
#include "platform/sdl/key_mapping.h"
#include "platform/sdl/screenshot_file.h"
#include "platform/sdl/tone_engine.h"
#include "platform/vga_palette.h"

namespace orbitweave {

namespace {

// The key mapping speaks in USB HID usages, which SDL's scan codes are.
constexpr bool same_key(SDL_Scancode scancode, int usage) { return static_cast<int>(scancode) == usage; }
static_assert(same_key(SDL_SCANCODE_A, hid_a) && same_key(SDL_SCANCODE_Z, hid_z) && same_key(SDL_SCANCODE_0, hid_0));
static_assert(same_key(SDL_SCANCODE_RETURN, hid_return) && same_key(SDL_SCANCODE_SPACE, hid_space));
static_assert(same_key(SDL_SCANCODE_F1, hid_f1) && same_key(SDL_SCANCODE_F12, hid_f12));
static_assert(same_key(SDL_SCANCODE_PAUSE, hid_pause) && same_key(SDL_SCANCODE_UP, hid_up));
static_assert(same_key(SDL_SCANCODE_KP_ENTER, hid_kp_enter) && same_key(SDL_SCANCODE_KP_1, hid_kp_1));
static_assert(same_key(SDL_SCANCODE_KP_PERIOD, hid_kp_period) && same_key(SDL_SCANCODE_RALT, hid_right_alt));
static_assert(same_key(SDL_SCANCODE_NONUSBACKSLASH, hid_non_us_backslash));

using Clock = std::chrono::steady_clock;

constexpr std::size_t screen_bytes = std::size_t{screen_width} * screen_height;
constexpr std::uint32_t silent_sample_rate = 48000;
constexpr std::uint64_t no_epoch = UINT64_MAX;

// Words that may look at bytes, for the presenter's copy.
using ScreenWord [[gnu::may_alias]] = std::uint64_t;
constexpr int row_words = screen_width / static_cast<int>(sizeof(ScreenWord));

// What changed on the screen since the last copy: bands of neighbouring rows,
// each as wide as the changes in its rows together. Presenting only these
// keeps a blinking line from costing a whole window.
struct Changes {
  static constexpr int most = 16;
  std::array<SDL_Rect, most> bands{};
  int count = 0;

  bool any() const { return count > 0; }

  void add_row(int y, int left, int right) {
    if (count > 0) {
      SDL_Rect& last = bands[static_cast<std::size_t>(count - 1)];
      if (last.y + last.h == y || count == most) {  // the row below it, or no band left: grow the last
        const int from = std::min(last.x, left);
        const int to = std::max(last.x + last.w, right);
        last = SDL_Rect{from, last.y, to - from, y + 1 - last.y};
        return;
      }
    }
    bands[static_cast<std::size_t>(count++)] = SDL_Rect{left, y, right - left, 1};
  }

  static Changes everything() {
    Changes all;
    all.bands[0] = SDL_Rect{0, 0, screen_width, screen_height};
    all.count = 1;
    return all;
  }

  SDL_Rect bounds() const {
    SDL_Rect all = bands[0];
    for (int i = 1; i < count; ++i) SDL_UnionRect(&all, &bands[static_cast<std::size_t>(i)], &all);
    return all;
  }
};

// The program thread draws into the framebuffer with plain stores, as fast as
// it can, while the presenter copies it here. A torn read only shows part of a
// change one frame early; the next check copies the rest. Atomics on every
// pixel would slow the drawing loop, so ThreadSanitizer is told to look away
// from this one function (a hand-written loop: memcpy would be checked anyway).
// Every word it copies lies in a band of `changes`.
__attribute__((no_sanitize("thread"))) void copy_changes(const std::uint8_t* from, std::uint8_t* to, Changes& changes) {
  for (int y = 0; y < screen_height; ++y) {
    const auto* source = reinterpret_cast<const ScreenWord*>(from) + std::ptrdiff_t{y} * row_words;
    auto* target = reinterpret_cast<ScreenWord*>(to) + std::ptrdiff_t{y} * row_words;
    ScreenWord differ = 0;  // first a quick look (vectorised), as most rows are the same
    for (int i = 0; i < row_words; ++i) differ |= source[i] ^ target[i];
    if (differ == 0) continue;
    int first = row_words;
    int last = -1;
    for (int i = 0; i < row_words; ++i) {
      const ScreenWord word = source[i];
      if (word != target[i]) {
        target[i] = word;
        first = std::min(first, i);
        last = i;
      }
    }
    if (last >= 0) {
      constexpr int word_pixels = static_cast<int>(sizeof(ScreenWord));
      changes.add_row(y, first * word_pixels, (last + 1) * word_pixels);
    }
  }
}

// Nearest neighbour at a whole scale into a surface of 32-bit pixels: each
// pixel of `area` becomes a scale x scale square, the screen's top left
// landing at `origin`.
void scale_onto(SDL_Surface* surface, const std::uint8_t* screen, const SDL_Rect& area, int scale, SDL_Point origin,
                const std::array<Uint32, 16>& colours) {
  const auto row_bytes = static_cast<std::size_t>(area.w) * static_cast<std::size_t>(scale) * sizeof(Uint32);
  for (int y = area.y; y < area.y + area.h; ++y) {
    Uint8* first = static_cast<Uint8*>(surface->pixels) + std::ptrdiff_t{origin.y + y * scale} * surface->pitch +
                   std::ptrdiff_t{origin.x + area.x * scale} * 4;
    auto* out = reinterpret_cast<Uint32*>(first);
    const std::uint8_t* in = screen + std::ptrdiff_t{y} * screen_width + area.x;
    for (int x = 0; x < area.w; ++x) {
      const Uint32 colour = colours[in[x] & 15];
      for (int k = 0; k < scale; ++k) *out++ = colour;
    }
    for (int k = 1; k < scale; ++k) std::memcpy(first + std::ptrdiff_t{k} * surface->pitch, first, row_bytes);
  }
}

// Software renderers (SDL's own, or OpenGL on Mesa's llvmpipe, which calls
// itself accelerated) draw the whole window on the processor at each present.
bool renders_in_software(SDL_Renderer* renderer) {
  SDL_RendererInfo info{};
  if (SDL_GetRendererInfo(renderer, &info) != 0) return false;
  if ((info.flags & SDL_RENDERER_SOFTWARE) != 0) return true;
  if (std::strncmp(info.name, "opengl", 6) != 0) return false;
  // The renderer's context is current on this thread.
  using GetString = const GLubyte*(APIENTRY*)(GLenum);
  const auto get_string = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
  const GLubyte* name = get_string != nullptr ? get_string(GL_RENDERER) : nullptr;
  if (name == nullptr) return false;
  std::string lower(reinterpret_cast<const char*>(name));
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* software : {"llvmpipe", "softpipe", "software", "swiftshader"}) {
    if (lower.find(software) != std::string::npos) return true;
  }
  return false;
}

std::uint64_t samples_between(Clock::time_point origin, Clock::time_point at, std::uint32_t rate) {
  if (at <= origin) return 0;
  const auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(at - origin).count();
  const auto seconds = static_cast<std::uint64_t>(ns / 1'000'000'000);
  const auto rest = static_cast<std::uint64_t>(ns % 1'000'000'000);
  return seconds * rate + rest * rate / 1'000'000'000;
}

Clock::time_point time_of_sample(Clock::time_point origin, std::uint64_t sample, std::uint32_t rate) {
  const std::uint64_t seconds = sample / rate;
  const std::uint64_t rest = sample % rate;
  return origin + std::chrono::seconds(seconds) +
         std::chrono::nanoseconds((rest * 1'000'000'000 + rate - 1) / rate);
}

unsigned key_modifiers(Uint16 mod) {
  unsigned modifiers = 0;
  if (mod & KMOD_SHIFT) modifiers |= mod_shift;
  if (mod & KMOD_CTRL) modifiers |= mod_ctrl;
  if (mod & KMOD_LALT) modifiers |= mod_left_alt;
  if (mod & (KMOD_RALT | KMOD_MODE)) modifiers |= mod_right_alt;
  if (mod & KMOD_NUM) modifiers |= mod_num_lock;
  return modifiers;
}

// SIGINT and SIGTERM end the program the normal way. They are blocked in
// every thread (SDL's included, which inherit the mask) and taken by sigwait
// on a thread of their own, which may then use locks.
class SignalWatch {
 public:
  SignalWatch() {
    sigemptyset(&signals_);
    sigaddset(&signals_, SIGINT);
    sigaddset(&signals_, SIGTERM);
    pthread_sigmask(SIG_BLOCK, &signals_, &previous_);
  }

  ~SignalWatch() {
    stop();
    pthread_sigmask(SIG_SETMASK, &previous_, nullptr);
  }

  SignalWatch(const SignalWatch&) = delete;
  SignalWatch& operator=(const SignalWatch&) = delete;

  template <typename Handler>
  void start(Handler handler) {
    thread_ = std::thread([this, handler] {
      for (;;) {
        int signal_number = 0;
        if (sigwait(&signals_, &signal_number) != 0) continue;
        if (stopping_.load()) return;
        handler();
      }
    });
  }

  void stop() {
    if (!thread_.joinable()) return;
    stopping_.store(true);
    pthread_kill(thread_.native_handle(), SIGTERM);
    thread_.join();
  }

 private:
  sigset_t signals_{};
  sigset_t previous_{};
  std::thread thread_;
  // THREADING: set by the main thread at the end, read by the signal thread.
  std::atomic<bool> stopping_{false};
};

// Standard error sent to /dev/null for a while (before the other threads start).
class QuietStderr {
 public:
  explicit QuietStderr(bool quiet) {
    if (!quiet) return;
    std::fflush(stderr);
    saved_ = ::dup(STDERR_FILENO);
    const int null = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (saved_ >= 0 && null >= 0) ::dup2(null, STDERR_FILENO);
    if (null >= 0) ::close(null);
  }
  ~QuietStderr() { restore(); }
  QuietStderr(const QuietStderr&) = delete;
  QuietStderr& operator=(const QuietStderr&) = delete;

  void restore() {
    if (saved_ < 0) return;
    std::fflush(stderr);
    ::dup2(saved_, STDERR_FILENO);
    ::close(saved_);
    saved_ = -1;
  }

 private:
  int saved_ = -1;
};

enum class Request { none, open_screen, close_screen, read_picture };
enum class PresenterSleep { awake, until_woken, until_deadline };

class SdlPlatform final : public Platform {
 public:
  SdlPlatform(const char* program_name, std::string events_error)
      : name_(program_name), events_error_(std::move(events_error)) {
    for (std::size_t i = 0; i < vga_palette.size(); ++i) {
      const Rgb& c = vga_palette[i];
      argb_[i] = 0xFF000000u | (std::uint32_t{c.red} << 16) | (std::uint32_t{c.green} << 8) | c.blue;
    }
    if (events_error_.empty()) wake_event_ = SDL_RegisterEvents(1);
  }

  ~SdlPlatform() override = default;

  // --- Display (program thread) -----------------------------------------------
  void open_screen() override {
    if (closing_.load()) throw ProgramEnd();
    std::fill(framebuffer_.begin(), framebuffer_.end(), std::uint8_t{0});
    std::string error;
    if (!post(Request::open_screen, error, nullptr)) throw FatalError(error_illegal_request, error);
  }

  void close_screen() override {
    std::string error;
    post(Request::close_screen, error, nullptr);
  }

  std::uint8_t* pixels() override { return framebuffer_.data(); }

  // --- Keys (program thread) ----------------------------------------------------
  bool key_waiting() override { return !keys_.empty() || closing_.load(std::memory_order_relaxed); }

  bool take_key(Key& key) override {
    if (closing_.load()) throw ProgramEnd();
    return keys_.pop(key);
  }

  void discard_keys() override { keys_.clear(); }
  bool break_request() override { return break_request_.load(); }
  void clear_break_request() override { break_request_.store(false); }
  bool key_down_mark() override { return key_down_mark_.load(); }
  void clear_key_down_mark() override { key_down_mark_.store(false); }

  // --- Clock (program thread) ---------------------------------------------------
  std::uint32_t tick_count() override { return tick_of_day(local_microseconds_since_midnight()); }

  std::uint64_t steady_ns() override {
    return static_cast<std::uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count());
  }

  int refresh_hz() override { return refresh_hz_.load(); }

  void wait_until(unsigned wake, std::uint32_t seen_tick, std::uint64_t deadline_ns) override {
    const bool timed = (wake & wake_on_deadline) != 0;
    const Clock::time_point due = timed ? steady_time(deadline_ns) : Clock::time_point::max();
    // A wait for a tick ends at the next one at the latest, a timed one at its
    // deadline; the presenter then looks at the screen by itself.
    Clock::time_point deadline = timed ? due : Clock::time_point{};
    if (wake & wake_on_tick) {
      const auto tick = Clock::now() + std::chrono::microseconds(microseconds_to_next_tick(local_microseconds_since_midnight()));
      deadline = timed ? std::min(deadline, tick) : tick;
    }
    WaitScope scope(*this, deadline);
    std::unique_lock lock(signal_mutex_);
    for (;;) {
      if (closing_.load()) throw ProgramEnd();
      if ((wake & wake_on_key_queued) && !keys_.empty()) return;
      if ((wake & wake_on_key_down) && key_down_mark_.load()) return;
      if ((wake & wake_on_break_request) && break_request_.load()) return;
      if (timed && Clock::now() >= due) return;
      if (wake & wake_on_tick) {
        const std::int64_t now = local_microseconds_since_midnight();
        if (tick_of_day(now) != seen_tick) return;
        const auto tick = Clock::now() + std::chrono::microseconds(microseconds_to_next_tick(now));
        signal_cv_.wait_until(lock, std::min(tick, due));
      } else if (timed) {
        signal_cv_.wait_until(lock, due);
      } else {
        signal_cv_.wait(lock);
      }
    }
  }

  // A steady_ns() reading as a time point; one beyond the clock's range as its end.
  static Clock::time_point steady_time(std::uint64_t ns) {
    using Ns = std::chrono::nanoseconds;
    if (ns >= static_cast<std::uint64_t>(std::chrono::duration_cast<Ns>(Clock::duration::max()).count())) {
      return Clock::time_point::max();
    }
    return Clock::time_point(std::chrono::duration_cast<Clock::duration>(Ns(static_cast<Ns::rep>(ns))));
  }

  // --- Tone (program thread, or the timer's context inside on_unit) -------------
  void set_tone(std::uint16_t divisor) override {
    TimerLock lock(*this);
    engine_->set_tone(divisor);
  }

  void tone_off() override {
    TimerLock lock(*this);
    engine_->tone_off();
  }

  void start_units(UnitListener& listener) override {
    {
      TimerLock lock(*this);
      if (audio_device_ == 0) advance_silent_timer();
      engine_->start_units(listener, periods_to_next_tick());
      units_running_.store(true);
    }
    if (audio_device_ == 0) silent_cv_.notify_all();
  }

  void stop_units() override {
    TimerLock lock(*this);
    engine_->stop_units();
    units_running_.store(false);
  }

  void hold_units() override { lock_timer(); }
  void release_units() override { unlock_timer(); }

  void wait_for_unit() override {
    if (closing_.load()) throw ProgramEnd();
    if (!units_running_.load()) return;
    WaitScope scope(*this, Clock::time_point{});
    std::unique_lock lock(signal_mutex_);
    const std::uint64_t seen = units_done_.load();
    signal_cv_.wait(lock, [&] { return closing_.load() || !units_running_.load() || units_done_.load() != seen; });
    if (closing_.load()) throw ProgramEnd();
  }

  bool closing() override { return closing_.load(); }

  // --- Tests (program thread) -----------------------------------------------------
  bool read_picture(WindowPicture& picture) {
    std::string error;
    return post(Request::read_picture, error, &picture);
  }

  void post_quit() {
    SDL_Event event{};
    event.type = SDL_QUIT;
    SDL_PushEvent(&event);
  }

  // --- Life (main thread) -----------------------------------------------------------
  void open_audio();
  void serve();             // the event loop, until the program has finished
  void program_finished();  // the program thread's last call
  void shut_down();
  void request_close();     // any thread

 private:
  class TimerLock {
   public:
    explicit TimerLock(SdlPlatform& platform) : platform_(platform) { platform_.lock_timer(); }
    ~TimerLock() { platform_.unlock_timer(); }
    TimerLock(const TimerLock&) = delete;
    TimerLock& operator=(const TimerLock&) = delete;

   private:
    SdlPlatform& platform_;
  };

  // Marks the program as blocked in a wait, so that the presenter can sleep
  // too: while the program waits, the framebuffer cannot change. A wait that
  // ends by `deadline` (a default time point: no such time) need not wake the
  // presenter then, if it sleeps until that time anyway.
  class WaitScope {
   public:
    WaitScope(SdlPlatform& platform, Clock::time_point deadline) : platform_(platform), deadline_(deadline) {
      platform_.wait_deadline_.store(deadline.time_since_epoch().count());  // before the epoch: see presenter_timeout()
      platform_.wait_epoch_.fetch_add(1);  // before the flag: see present_if_due()
      platform_.program_waiting_.store(true);
    }
    ~WaitScope() {
      platform_.program_waiting_.store(false);
      const PresenterSleep sleep = platform_.presenter_sleep_.exchange(PresenterSleep::awake);
      if (sleep == PresenterSleep::until_woken || (sleep == PresenterSleep::until_deadline && Clock::now() < deadline_)) {
        platform_.push_wake_event();
      }
    }
    WaitScope(const WaitScope&) = delete;
    WaitScope& operator=(const WaitScope&) = delete;

   private:
    SdlPlatform& platform_;
    const Clock::time_point deadline_;
  };

  // The timer lock keeps on_unit off: the sound card's device lock, or the
  // silent timer's mutex. Both may be taken again by the thread holding them,
  // as on_unit's calls into the platform do.
  void lock_timer() {
    if (audio_device_ != 0) {
      SDL_LockAudioDevice(audio_device_);
    } else {
      silent_mutex_.lock();
    }
  }

  void unlock_timer() {
    if (audio_device_ != 0) {
      SDL_UnlockAudioDevice(audio_device_);
    } else {
      silent_mutex_.unlock();
    }
  }

  void push_wake_event() {
    if (wake_event_ == static_cast<Uint32>(-1) || wake_event_ == 0) return;
    SDL_Event event{};
    event.type = wake_event_;
    SDL_PushEvent(&event);
  }

  void wake_program() {
    { std::lock_guard lock(signal_mutex_); }
    signal_cv_.notify_all();
  }

  bool post(Request request, std::string& error, WindowPicture* picture);
  void serve_request();

  // Timer (timer lock held).
  std::uint32_t periods_to_next_tick();
  void fill_audio(float* out, std::size_t count);
  static void SDLCALL audio_callback(void* self, Uint8* stream, int bytes);
  void silent_loop();
  void advance_silent_timer();
  void units_ran(std::uint64_t units, bool was_running);

  // Window (main thread).
  bool open_window(std::string& error);
  SDL_Window* new_window(int scale);
  bool has_window_surface();
  void close_window();
  void handle(const SDL_Event& event);
  void key_down(const SDL_KeyboardEvent& key);
  void toggle_full_screen();
  void save_screenshot();
  int presenter_timeout();
  void present_if_due();
  void draw_frame(const Changes& changes, bool again, WindowPicture* picture);
  void render(const Changes& changes, WindowPicture* picture);
  void draw_on_surface(const Changes& changes, bool again, WindowPicture* picture);

  const std::string name_;
  const std::string events_error_;  // why SDL's events could not start; empty when they did
  // THREADING: set before the other threads start, then only read.
  Uint32 wake_event_ = 0;
  std::array<std::uint32_t, 16> argb_{};

  // THREADING: written by the program thread with plain stores; read by the
  // main thread only in copy_changes() (see there), and handed over whole
  // by the request mutex when the screen opens.
  alignas(64) std::array<std::uint8_t, screen_bytes> framebuffer_{};

  // THREADING: the main thread pushes, the program takes (see KeyQueue).
  KeyQueue keys_;
  // THREADING: set by the main thread (key events), read and cleared by the program.
  std::atomic<bool> break_request_{false};
  std::atomic<bool> key_down_mark_{false};
  // THREADING: set once by any thread (window, signal); read by all.
  std::atomic<bool> closing_{false};

  // THREADING: every wait of the program sleeps on signal_cv_; whoever
  // changes what a wait looks at (key events, the timer, closing) takes and
  // drops signal_mutex_ before notifying, so that no wake-up is lost.
  std::mutex signal_mutex_;
  std::condition_variable signal_cv_;

  // THREADING: incremented by the timer (audio or silent thread) after its
  // on_unit calls have returned; read by the program in wait_for_unit.
  std::atomic<std::uint64_t> units_done_{0};
  // THREADING: written with the timer lock held (start_units, stop_units,
  // also from on_unit); read by the program without it.
  std::atomic<bool> units_running_{false};

  // THREADING: the program writes these in WaitScope; the presenter reads them.
  std::atomic<bool> program_waiting_{false};
  std::atomic<std::uint64_t> wait_epoch_{0};
  std::atomic<Clock::rep> wait_deadline_{0};
  // THREADING: set by the main thread before it sleeps while the program
  // waits; taken (exchanged) by the program when that wait ends, which then
  // wakes it unless it wakes by itself in time.
  std::atomic<PresenterSleep> presenter_sleep_{PresenterSleep::awake};
  // THREADING: written by the main thread when the window opens; read by the program.
  std::atomic<int> refresh_hz_{60};

  // THREADING: the request fields are guarded by request_mutex_; the program
  // posts, the main thread serves.
  std::mutex request_mutex_;
  std::condition_variable request_cv_;
  Request request_ = Request::none;
  bool request_done_ = false;
  bool request_ok_ = false;
  std::string request_error_;
  WindowPicture* request_picture_ = nullptr;
  // THREADING: set by the program thread at its end (then request_mutex_ is
  // taken before notifying); read by the main thread.
  std::atomic<bool> program_done_{false};

  // THREADING: set by the main thread before the program starts, cleared by
  // it after the program has ended; constant in between.
  SDL_AudioDeviceID audio_device_ = 0;
  // THREADING: the engine and the callback's clock are guarded by the timer lock.
  std::unique_ptr<ToneEngine> engine_;
  std::uint64_t callback_position_ = 0;
  Clock::time_point callback_time_{};
  // THREADING: without a sound card the silent timer thread runs the engine;
  // everything below is guarded by silent_mutex_ (the timer lock then).
  std::recursive_mutex silent_mutex_;
  std::condition_variable_any silent_cv_;
  std::thread silent_thread_;
  bool silent_quit_ = false;
  Clock::time_point silent_origin_{};

  // Main thread only.
  bool video_on_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;  // none: the window's own surface shows the screen
  SDL_Texture* texture_ = nullptr;
  std::array<std::uint8_t, screen_bytes> shadow_{};  // what the window shows
  // The window surface last drawn all over (none after a resize, which makes
  // a new one), and its pixel values of the colours.
  const SDL_Surface* painted_ = nullptr;
  std::array<Uint32, 16> surface_colours_{};
  KeyMapper mapper_;
  bool repaint_ = false;
  std::uint64_t checked_epoch_ = no_epoch;  // the wait in which the last check found the screen final
  Clock::time_point next_frame_{};
  Clock::duration frame_period_ = std::chrono::microseconds(16667);
};

// --- Requests ---------------------------------------------------------------------

bool SdlPlatform::post(Request request, std::string& error, WindowPicture* picture) {
  std::unique_lock lock(request_mutex_);
  request_ = request;
  request_done_ = false;
  request_picture_ = picture;
  lock.unlock();
  request_cv_.notify_all();
  push_wake_event();
  lock.lock();
  request_cv_.wait(lock, [&] { return request_done_; });
  request_ = Request::none;
  request_picture_ = nullptr;
  error = request_error_;
  return request_ok_;
}

void SdlPlatform::serve_request() {
  Request request;
  WindowPicture* picture;
  {
    std::lock_guard lock(request_mutex_);
    if (request_ == Request::none || request_done_) return;
    request = request_;
    picture = request_picture_;
  }
  bool ok = true;
  std::string error;
  switch (request) {
    case Request::open_screen: ok = window_ != nullptr || open_window(error); break;
    case Request::close_screen: close_window(); break;
    case Request::read_picture:
      ok = window_ != nullptr;
      if (ok) {
        Changes changes;
        copy_changes(framebuffer_.data(), shadow_.data(), changes);
        draw_frame(changes, false, picture);
      }
      break;
    case Request::none: break;
  }
  {
    std::lock_guard lock(request_mutex_);
    request_ok_ = ok;
    request_error_ = error;
    request_done_ = true;
  }
  request_cv_.notify_all();
}

// --- Life -----------------------------------------------------------------------------

void SdlPlatform::open_audio() {
  std::uint32_t rate = silent_sample_rate;
  // Sound libraries complain on the terminal when they find no sound card;
  // only someone who chose a driver hears about it.
  const bool driver_chosen = std::getenv("SDL_AUDIODRIVER") != nullptr;
  QuietStderr quiet(!driver_chosen);
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) == 0) {
    SDL_AudioSpec preferred{};
    if (SDL_GetDefaultAudioInfo(nullptr, &preferred, 0) == 0 && preferred.freq >= 8000 && preferred.freq <= 384000) {
      rate = static_cast<std::uint32_t>(preferred.freq);
    }
    SDL_AudioSpec want{};
    want.freq = static_cast<int>(rate);
    want.format = AUDIO_F32SYS;
    want.channels = 1;
    want.samples = rate > 64000 ? 1024 : 512;  // about 10 ms
    want.callback = &SdlPlatform::audio_callback;
    want.userdata = this;
    SDL_AudioSpec have{};
    audio_device_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    if (audio_device_ != 0) {
      rate = static_cast<std::uint32_t>(have.freq);
    }
  }
  quiet.restore();
  if (audio_device_ == 0) {
    // Tunes keep their timing in silence.
    if (driver_chosen) std::fprintf(stderr, "%s: no sound: %s\n", name_.c_str(), SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    rate = silent_sample_rate;
  }
  engine_ = std::make_unique<ToneEngine>(rate, audio_device_ != 0);
  if (audio_device_ != 0) {
    SDL_PauseAudioDevice(audio_device_, 0);
  } else {
    silent_origin_ = Clock::now();
    silent_thread_ = std::thread(&SdlPlatform::silent_loop, this);
  }
}

void SdlPlatform::program_finished() {
  {
    // Nothing may call a listener that the program has destroyed.
    TimerLock lock(*this);
    engine_->stop_units();
    engine_->tone_off();
    units_running_.store(false);
  }
  program_done_.store(true);
  { std::lock_guard lock(request_mutex_); }
  request_cv_.notify_all();
  push_wake_event();
}

void SdlPlatform::shut_down() {
  close_window();
  if (audio_device_ != 0) {
    SDL_CloseAudioDevice(audio_device_);
    audio_device_ = 0;
  }
  if (silent_thread_.joinable()) {
    {
      std::lock_guard lock(silent_mutex_);
      silent_quit_ = true;
    }
    silent_cv_.notify_all();
    silent_thread_.join();
  }
}

void SdlPlatform::request_close() {
  closing_.store(true);
  wake_program();
  { std::lock_guard lock(request_mutex_); }
  request_cv_.notify_all();
  push_wake_event();
}

void SdlPlatform::serve() {
  for (;;) {
    if (window_ == nullptr) {
      std::unique_lock lock(request_mutex_);
      request_cv_.wait(lock, [&] {
        return (request_ != Request::none && !request_done_) || program_done_.load();
      });
      lock.unlock();
      serve_request();
      if (window_ == nullptr && program_done_.load()) return;
      continue;
    }
    SDL_Event event;
    if (SDL_WaitEventTimeout(&event, presenter_timeout()) != 0) {
      handle(event);
      while (window_ != nullptr && SDL_PollEvent(&event) != 0) handle(event);
    }
    presenter_sleep_.store(PresenterSleep::awake);
    serve_request();
    if (program_done_.load()) return;
    if (window_ != nullptr) present_if_due();
  }
}

// --- Timer ------------------------------------------------------------------------------

std::uint32_t SdlPlatform::periods_to_next_tick() {
  const std::int64_t to_tick = microseconds_to_next_tick(local_microseconds_since_midnight());
  double periods = static_cast<double>(to_tick) * reference_clock_hz / 1e6;
  // The engine counts from the next sample it makes. With a sound card that
  // lies up to a buffer ahead of now; the last callback tells how far.
  if (audio_device_ != 0 && callback_time_ != Clock::time_point{}) {
    const double since_callback = std::chrono::duration<double>(Clock::now() - callback_time_).count();
    const double now_sample = static_cast<double>(callback_position_) + since_callback * engine_->sample_rate();
    const double ahead = static_cast<double>(engine_->position()) - now_sample;
    periods -= ahead * reference_clock_hz / engine_->sample_rate();
  }
  return periods <= 0 ? 0 : static_cast<std::uint32_t>(periods + 0.5);
}

void SdlPlatform::units_ran(std::uint64_t units, bool was_running) {
  if (units == 0 && was_running == engine_->units_running()) return;
  units_done_.fetch_add(units);
  wake_program();
}

void SDLCALL SdlPlatform::audio_callback(void* self, Uint8* stream, int bytes) {
  static_cast<SdlPlatform*>(self)->fill_audio(reinterpret_cast<float*>(stream),
                                              static_cast<std::size_t>(bytes) / sizeof(float));
}

void SdlPlatform::fill_audio(float* out, std::size_t count) {
  // SDL's audio thread, with the device lock held: the timer lock.
  if (closing_.load()) {
    std::fill(out, out + count, 0.0f);  // the end: no tone left sounding
    return;
  }
  callback_position_ = engine_->position();
  callback_time_ = Clock::now();
  const bool was_running = engine_->units_running();
  units_ran(engine_->render(out, count), was_running);
}

void SdlPlatform::silent_loop() {
  std::unique_lock lock(silent_mutex_);
  while (!silent_quit_) {
    advance_silent_timer();
    if (engine_->units_running() && !closing_.load()) {
      const auto due = time_of_sample(silent_origin_, engine_->next_unit_sample(), engine_->sample_rate());
      silent_cv_.wait_until(lock, due);
    } else {
      silent_cv_.wait(lock);
    }
  }
}

void SdlPlatform::advance_silent_timer() {
  const std::uint64_t now = samples_between(silent_origin_, Clock::now(), engine_->sample_rate());
  if (now <= engine_->position() || closing_.load()) return;
  const bool was_running = engine_->units_running();
  units_ran(engine_->render(nullptr, static_cast<std::size_t>(now - engine_->position())), was_running);
}

// --- Window ------------------------------------------------------------------------------

bool SdlPlatform::open_window(std::string& error) {
  if (!events_error_.empty()) {
    error = events_error_;
    return false;
  }
  // SDL falls back on drivers that show nothing (offscreen, dummy); a window
  // nobody can see is no display. SDL_VIDEODRIVER still picks any of them.
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string driver = SDL_GetVideoDriver(i);
    if (driver == "offscreen" || driver == "dummy") continue;
    drivers += (drivers.empty() ? "" : ",") + driver;
  }
  SDL_SetHint(SDL_HINT_VIDEODRIVER, drivers.c_str());
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = SDL_GetError();
    return false;
  }
  video_on_ = true;
  int scale = 1;
  SDL_Rect usable{};
  if (SDL_GetDisplayUsableBounds(0, &usable) == 0) {
    scale = std::max(1, std::min(usable.w / screen_width, usable.h / screen_height));
  }
  SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
  SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
  // A window surface, where one is used, must be the system's own (X11 shared
  // memory), not a texture of a renderer again.
  SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
  auto new_renderer = [](SDL_Window* window) {
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, 0);
    if (renderer == nullptr) renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    return renderer;
  };
  window_ = new_window(scale);
  if (window_ != nullptr) renderer_ = new_renderer(window_);
  if (renderer_ != nullptr && renders_in_software(renderer_)) {
    // Without a graphics card a renderer draws the whole window at every
    // change (a blinking line then costs several per cent of a core); into
    // the window's surface only the changed rectangles are drawn and sent.
    // On a fresh window: the renderer may have made this one OpenGL's.
    SDL_DestroyRenderer(renderer_);
    renderer_ = nullptr;
    SDL_DestroyWindow(window_);
    window_ = new_window(scale);
    if (window_ != nullptr && !has_window_surface()) {
      SDL_DestroyWindow(window_);  // no surface to draw into (Wayland has none): back to a renderer
      window_ = new_window(scale);
      if (window_ != nullptr) renderer_ = new_renderer(window_);
    }
  }
  if (renderer_ != nullptr) {
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING, screen_width,
                                 screen_height);
  }
  if (window_ == nullptr || (renderer_ != nullptr && texture_ == nullptr)) {
    error = SDL_GetError();
    close_window();
    return false;
  }
  SDL_DisplayMode mode{};
  const int display = SDL_GetWindowDisplayIndex(window_);
  if (display >= 0 && SDL_GetCurrentDisplayMode(display, &mode) == 0 && mode.refresh_rate >= 24) {
    frame_period_ = std::chrono::microseconds(1'000'000 / std::min(mode.refresh_rate, 240));
  }
  refresh_hz_.store(display >= 0 && mode.refresh_rate > 0 ? mode.refresh_rate : 60);
  shadow_.fill(0);
  painted_ = nullptr;
  draw_frame(Changes::everything(), false, nullptr);
  SDL_ShowWindow(window_);
  SDL_StartTextInput();
  repaint_ = true;
  checked_epoch_ = no_epoch;
  next_frame_ = Clock::now();
  return true;
}

SDL_Window* SdlPlatform::new_window(int scale) {
  SDL_Window* window =
      SDL_CreateWindow(name_.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, screen_width * scale,
                       screen_height * scale, SDL_WINDOW_HIDDEN | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_RESIZABLE);
  if (window != nullptr) SDL_SetWindowMinimumSize(window, screen_width, screen_height);
  return window;
}

// True when the window has a surface of 32-bit pixels to draw into.
bool SdlPlatform::has_window_surface() {
  const SDL_Surface* surface = SDL_GetWindowSurface(window_);
  return surface != nullptr && surface->format->BytesPerPixel == 4;
}

void SdlPlatform::close_window() {
  if (texture_ != nullptr) SDL_DestroyTexture(texture_);
  if (renderer_ != nullptr) SDL_DestroyRenderer(renderer_);
  if (window_ != nullptr) SDL_DestroyWindow(window_);
  texture_ = nullptr;
  renderer_ = nullptr;
  window_ = nullptr;
  presenter_sleep_.store(PresenterSleep::awake);
  if (video_on_) SDL_QuitSubSystem(SDL_INIT_VIDEO);
  video_on_ = false;
}

void SdlPlatform::handle(const SDL_Event& event) {
  switch (event.type) {
    case SDL_QUIT: request_close(); break;
    case SDL_WINDOWEVENT:
      if (event.window.event == SDL_WINDOWEVENT_CLOSE) {
        request_close();
      } else if (event.window.event == SDL_WINDOWEVENT_EXPOSED || event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED ||
                 event.window.event == SDL_WINDOWEVENT_SHOWN || event.window.event == SDL_WINDOWEVENT_RESTORED) {
        repaint_ = true;
        if (event.window.event == SDL_WINDOWEVENT_SIZE_CHANGED) painted_ = nullptr;
      }
      break;
    case SDL_KEYDOWN: key_down(event.key); break;
    case SDL_TEXTINPUT: {
      bool queued = false;
      for (const Key& key : mapper_.text_input(event.text.text)) queued = keys_.push(key) || queued;
      if (queued) wake_program();
      break;
    }
    default: break;
  }
}

void SdlPlatform::key_down(const SDL_KeyboardEvent& key) {
  key_down_mark_.store(true);
  const KeyDown down = mapper_.key_down(key.keysym.scancode, key.keysym.sym, key_modifiers(key.keysym.mod), key.repeat != 0);
  switch (down.action) {
    case KeyAction::queue: keys_.push(down.key); break;
    case KeyAction::ctrl_break: break_request_.store(true); break;
    case KeyAction::toggle_full_screen: toggle_full_screen(); break;
    case KeyAction::print_screen: save_screenshot(); break;
    case KeyAction::none: break;
  }
  wake_program();
}

void SdlPlatform::toggle_full_screen() {
  const bool full = (SDL_GetWindowFlags(window_) & SDL_WINDOW_FULLSCREEN_DESKTOP) == SDL_WINDOW_FULLSCREEN_DESKTOP;
  SDL_SetWindowFullscreen(window_, full ? 0 : SDL_WINDOW_FULLSCREEN_DESKTOP);
  SDL_ShowCursor(full ? SDL_ENABLE : SDL_DISABLE);
  repaint_ = true;
}

void SdlPlatform::save_screenshot() {
  Changes changes;
  copy_changes(framebuffer_.data(), shadow_.data(), changes);
  if (changes.any()) draw_frame(changes, false, nullptr);
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::string path;
  std::string error;
  if (!create_screenshot_file(screenshot_stem(name_, local), path, error)) {
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  if (!write_screen_png(path, shadow_.data(), error)) {
    ::unlink(path.c_str());
    std::fprintf(stderr, "%s\n", error.c_str());
    return;
  }
  std::fprintf(stderr, "%s\n", path.c_str());
}

int SdlPlatform::presenter_timeout() {
  // While the program waits in a wait that the last check already saw, the
  // screen cannot change: sleep until an event, the wait's end or its deadline.
  auto settled = [&] { return program_waiting_.load() && wait_epoch_.load() == checked_epoch_; };
  if (!repaint_ && settled()) {
    const Clock::time_point deadline{Clock::duration{wait_deadline_.load()}};
    const auto now = Clock::now();
    const bool timed = deadline > now;
    presenter_sleep_.store(timed ? PresenterSleep::until_deadline : PresenterSleep::until_woken);
    if (settled()) {
      if (!timed) return -1;
      // A little after it, when the program has most likely begun its next wait.
      return static_cast<int>(std::chrono::ceil<std::chrono::milliseconds>(deadline - now).count() + 1);
    }
    presenter_sleep_.store(PresenterSleep::awake);
  }
  const auto now = Clock::now();
  if (repaint_ || now >= next_frame_) return 0;
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next_frame_ - now).count();
  return static_cast<int>(std::max<std::int64_t>(1, left));
}

void SdlPlatform::present_if_due() {
  const auto now = Clock::now();
  if (!repaint_ && now < next_frame_) return;
  // Flag first, then epoch: a wait that has begun is seen with its own epoch
  // or a later one, and everything drawn before it is in the copy.
  const bool waiting = program_waiting_.load();
  const std::uint64_t epoch = wait_epoch_.load();
  Changes changes;
  copy_changes(framebuffer_.data(), shadow_.data(), changes);
  checked_epoch_ = waiting ? epoch : no_epoch;
  if (changes.any() || repaint_) draw_frame(changes, repaint_, nullptr);
  repaint_ = false;
  next_frame_ = std::max(next_frame_ + frame_period_, now);
}

// Draws the changes into the window, shows them and, when `again`, shows the
// whole window again (it was uncovered). With `picture`, reads back what the
// window then shows.
void SdlPlatform::draw_frame(const Changes& changes, bool again, WindowPicture* picture) {
  if (renderer_ != nullptr) {
    render(changes, picture);  // a renderer shows the whole window each time
  } else {
    draw_on_surface(changes, again, picture);
  }
}

void SdlPlatform::render(const Changes& changes, WindowPicture* picture) {
  const SDL_Rect area = changes.any() ? changes.bounds() : SDL_Rect{};
  void* pixels = nullptr;
  int pitch = 0;
  if (area.w > 0 && SDL_LockTexture(texture_, &area, &pixels, &pitch) == 0) {
    for (int y = 0; y < area.h; ++y) {
      auto* row = reinterpret_cast<std::uint32_t*>(static_cast<std::uint8_t*>(pixels) + std::ptrdiff_t{y} * pitch);
      const std::uint8_t* colours = shadow_.data() + std::ptrdiff_t{area.y + y} * screen_width + area.x;
      for (int x = 0; x < area.w; ++x) row[x] = argb_[colours[x] & 15];
    }
    SDL_UnlockTexture(texture_);
  }
  // The largest whole scale that fits the drawing area, centred, black around.
  int width = 0;
  int height = 0;
  SDL_GetRendererOutputSize(renderer_, &width, &height);
  const int scale = std::max(1, std::min(width / screen_width, height / screen_height));
  const SDL_Rect target{(width - screen_width * scale) / 2, (height - screen_height * scale) / 2, screen_width * scale,
                        screen_height * scale};
  SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
  SDL_RenderClear(renderer_);
  SDL_RenderCopy(renderer_, texture_, nullptr, &target);
  if (picture != nullptr) {
    picture->width = width;
    picture->height = height;
    picture->pixels.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
    SDL_RenderReadPixels(renderer_, nullptr, SDL_PIXELFORMAT_ARGB8888, picture->pixels.data(), width * 4);
    for (std::uint32_t& pixel : picture->pixels) pixel &= 0xFFFFFF;
  }
  SDL_RenderPresent(renderer_);
}

void SdlPlatform::draw_on_surface(const Changes& changes, bool again, WindowPicture* picture) {
  SDL_Surface* surface = SDL_GetWindowSurface(window_);
  if (surface == nullptr || surface->format->BytesPerPixel != 4) return;
  // The same whole scale, centring and black border as a renderer's.
  const int scale = std::max(1, std::min(surface->w / screen_width, surface->h / screen_height));
  const SDL_Point origin{(surface->w - screen_width * scale) / 2, (surface->h - screen_height * scale) / 2};
  if (surface != painted_) {
    // A new window, or resized: its surface holds nothing yet.
    for (std::size_t i = 0; i < vga_palette.size(); ++i) {
      const Rgb& c = vga_palette[i];
      surface_colours_[i] = SDL_MapRGB(surface->format, c.red, c.green, c.blue);
    }
    SDL_FillRect(surface, nullptr, SDL_MapRGB(surface->format, 0, 0, 0));
    scale_onto(surface, shadow_.data(), SDL_Rect{0, 0, screen_width, screen_height}, scale, origin, surface_colours_);
    painted_ = surface;
    SDL_UpdateWindowSurface(window_);
  } else {
    std::array<SDL_Rect, Changes::most> rects{};
    for (int i = 0; i < changes.count; ++i) {
      const SDL_Rect& band = changes.bands[static_cast<std::size_t>(i)];
      scale_onto(surface, shadow_.data(), band, scale, origin, surface_colours_);
      rects[static_cast<std::size_t>(i)] =
          SDL_Rect{origin.x + band.x * scale, origin.y + band.y * scale, band.w * scale, band.h * scale};
    }
    if (again) {
      SDL_UpdateWindowSurface(window_);
    } else if (changes.any()) {
      SDL_UpdateWindowSurfaceRects(window_, rects.data(), changes.count);
    }
  }
  if (picture != nullptr) {
    picture->width = surface->w;
    picture->height = surface->h;
    picture->pixels.assign(static_cast<std::size_t>(surface->w) * static_cast<std::size_t>(surface->h), 0);
    SDL_ConvertPixels(surface->w, surface->h, surface->format->format, surface->pixels, surface->pitch,
                      SDL_PIXELFORMAT_ARGB8888, picture->pixels.data(), surface->w * 4);
    for (std::uint32_t& pixel : picture->pixels) pixel &= 0xFFFFFF;
  }
}

}  // namespace

int run_on_sdl(const char* program_name, const std::function<int(Platform&)>& program) {
  SignalWatch signals;  // first: every thread made from here on inherits the mask
  SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
  std::string events_error;
  if (SDL_Init(SDL_INIT_EVENTS) != 0) events_error = SDL_GetError();
  int status = 0;
  std::exception_ptr failure;
  {
    SdlPlatform platform(program_name, events_error);
    platform.open_audio();
    signals.start([&platform] { platform.request_close(); });
    std::thread worker([&] {
      try {
        status = program(platform);
      } catch (...) {
        failure = std::current_exception();
      }
      platform.program_finished();
    });
    platform.serve();
    worker.join();
    signals.stop();
    platform.shut_down();
  }
  SDL_Quit();
  if (failure) std::rethrow_exception(failure);
  return status;
}

bool read_window_picture(Platform& platform, WindowPicture& picture) {
  auto* sdl = dynamic_cast<SdlPlatform*>(&platform);
  return sdl != nullptr && sdl->read_picture(picture);
}

void post_quit_event(Platform& platform) {
  if (auto* sdl = dynamic_cast<SdlPlatform*>(&platform)) sdl->post_quit();
}

}  // namespace orbitweave
