// Music strings through the tune player on the simulated machine.
//
// The input is a run of music strings: a 0 byte separates two strings that
// are played one right after the other, a 1 byte lets one clock tick pass
// before the next string (so the output can go silent, or off, in between). The strings
// are also read once with a recording sink; from those notes an independent
// model of the note queue's timeline (units from tick boundaries, back-to-back
// entries, the idle switch-off, the foreground return) predicts the whole tone
// log and every return time, which the run must match exactly.
#include <algorithm>
#include <array>
#include <cstdint>
#include <set>
#include <string_view>
#include <vector>

#include "fuzz_target.h"
#include "base/program_stop.h"
#include "platform/sim/sim_platform.h"
#include "services/tune/music_string.h"
#include "services/tune/tune_player.h"

namespace orbitweave::fuzz {

namespace {

constexpr std::uint64_t unit = periods_per_unit;
constexpr std::uint64_t tick = periods_per_tick;
constexpr int ring_capacity = 32;
constexpr int foreground_slack_units = 10;
// Longer runs teach the fuzzer nothing new and only cost time.
constexpr std::uint64_t unit_budget = 200000;

// The octave-0 divisors of C .. B. The naturals are the just scale on
// C = 66 Hz, checked against the clock below; the sharps are the table's own
// values.
constexpr std::array<std::uint16_t, 12> octave_zero = {
    18078, 17016, 16070, 15225, 14463, 13559, 12761, 12052, 11418, 10847, 10220, 9642,
};

std::set<std::uint16_t> allowed_divisors() {
  // Ratio of each natural to C, as numerator / denominator.
  constexpr std::array<std::array<int, 3>, 7> naturals = {{
      {0, 1, 1}, {2, 9, 8}, {4, 5, 4}, {5, 4, 3}, {7, 3, 2}, {9, 5, 3}, {11, 15, 8},
  }};
  for (const auto& [semitone, num, den] : naturals) {
    // The table was made with the clock's nominal 1193180 Hz, to the nearest.
    const long long nominal_clock_hz = 1193180;
    const long long divisor = (2 * nominal_clock_hz * den + 66LL * num) / (2 * 66LL * num);
    check(octave_zero[static_cast<std::size_t>(semitone)] == divisor, "the naturals are a just scale on C = 66 Hz");
  }
  std::set<std::uint16_t> allowed{rest_divisor};
  for (int octave = 0; octave <= 6; ++octave) {
    for (int semitone = 0; semitone < 12; ++semitone) {
      const auto divisor = static_cast<std::uint16_t>(octave_zero[static_cast<std::size_t>(semitone)] >> octave);
      check(note_divisor(semitone, octave) == divisor, "a note's divisor is its octave-0 divisor shifted by the octave");
      allowed.insert(divisor);
    }
  }
  return allowed;
}

struct Segment {
  std::string_view music;
  int ticks_before = 0;  // clock ticks let pass before the string is played
  std::size_t first_note = 0, end_note = 0;
  bool foreground_at_end = true;
};

class Recorder final : public NoteSink {
 public:
  void append(const QueuedNote& note) override { notes.push_back(note); }
  std::vector<QueuedNote> notes;
};

std::uint64_t next_boundary(std::uint64_t time) { return (time / tick + 1) * tick; }
std::uint64_t next_unit(std::uint64_t time) { return (time / unit + 1) * unit; }

// The note queue's timeline, worked out from the notes alone.
class QueueModel {
 public:
  explicit QueueModel(const std::vector<QueuedNote>& notes) : notes_(notes) {}

  // Appends note i no earlier than `earliest`, waiting for room in the ring
  // the way the player does; returns the time of the append.
  std::uint64_t append(std::size_t i, std::uint64_t earliest) {
    std::uint64_t at = std::max(earliest, last_append_);
    if (i >= ring_capacity) at = std::max(at, starts_[i - ring_capacity]);
    last_append_ = at;
    const QueuedNote& note = notes_[i];

    std::uint64_t start = 0;
    if (started_any_ && at < end_) {
      start = end_;  // queued before the entry ahead of it ended: no pause
    } else {
      if (started_any_) go_idle(at);
      if (!running_) {
        const std::uint64_t boundary = next_boundary(at);
        emit(boundary, ToneEvent::Kind::units_on);
        start = boundary + unit;  // the first unit is a lead-in
        running_ = true;
      } else {
        start = next_unit(at);
      }
    }
    emit(start, ToneEvent::Kind::tone, note.divisor);
    if (note.gap > 0) emit(start + note.sounding * unit, ToneEvent::Kind::tone, rest_divisor);
    starts_.push_back(start);
    end_ = start + (note.sounding + note.gap) * unit;
    started_any_ = true;
    return at;
  }

  // When a foreground string that stopped appending at `from` returns.
  std::uint64_t foreground_return(std::uint64_t from) const {
    if (all_but_over(from)) return from;
    for (std::uint64_t t = next_unit(from);; t += unit) {
      if (all_but_over(t)) return t;
    }
  }

  // finish_tunes called at `at`.
  void finish(std::uint64_t at) {
    if (!started_any_) return;
    if (at < end_) {
      emit(end_, ToneEvent::Kind::tone, rest_divisor);
      switch_off(end_);
      return;
    }
    go_idle(at);
    if (running_) switch_off(at);
  }

  const std::vector<ToneEvent>& events() const { return events_; }

 private:
  void emit(std::uint64_t time, ToneEvent::Kind kind, std::uint16_t divisor = 0) {
    events_.push_back({time, kind, divisor});
  }
  void switch_off(std::uint64_t time) {
    emit(time, ToneEvent::Kind::off);
    emit(time, ToneEvent::Kind::units_off);
    running_ = false;
  }
  // The queue ran dry at end_ and nothing came before `now`: the output went
  // silent then, and off at the second tick boundary after, if that has passed.
  void go_idle(std::uint64_t now) {
    emit(end_, ToneEvent::Kind::tone, rest_divisor);
    const std::uint64_t off = next_boundary(end_) + tick;
    if (off <= now) switch_off(off);
  }
  // Nothing waits and the entry sounding has at most the slack left in its
  // phase, as seen just after the unit at `time` (a multiple of a unit).
  bool all_but_over(std::uint64_t time) const {
    if (!started_any_) return true;
    const std::uint64_t start = starts_.back();
    if (time < start) return false;
    const QueuedNote& last = notes_[starts_.size() - 1];
    const std::uint64_t units = (time - start) / unit;
    if (units < last.sounding) return last.sounding - units <= foreground_slack_units;
    if (units < static_cast<std::uint64_t>(last.sounding) + last.gap) {
      return last.gap - (units - last.sounding) <= foreground_slack_units;
    }
    return true;
  }

  const std::vector<QueuedNote>& notes_;
  std::vector<std::uint64_t> starts_;
  std::vector<ToneEvent> events_;
  std::uint64_t last_append_ = 0;
  std::uint64_t end_ = 0;
  bool started_any_ = false;
  bool running_ = false;
};

std::vector<Segment> split(const std::uint8_t* data, std::size_t size) {
  std::vector<Segment> segments(1);
  const char* text = reinterpret_cast<const char*>(data);
  std::size_t begin = 0;
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] > 1) continue;
    segments.back().music = std::string_view(text + begin, i - begin);
    segments.emplace_back().ticks_before = data[i];
    begin = i + 1;
  }
  segments.back().music = std::string_view(text + begin, size - begin);
  return segments;
}

void check_settings(const TuneSettings& s) {
  check(s.octave >= 0 && s.octave <= 6, "the octave stays within 0 .. 6");
  check(s.length >= 1 && s.length <= 64, "the default length stays within 1 .. 64");
  check(s.tempo >= 32 && s.tempo <= 255, "the tempo stays within 32 .. 255");
  check(s.whole_note_units == 139825 / s.tempo, "whole-note units follow the tempo");
}

}  // namespace

int fuzz_one_input(const std::uint8_t* data, std::size_t size) {
  static const std::set<std::uint16_t> allowed = allowed_divisors();
  std::vector<Segment> segments = split(data, size);

  // The notes each string appends, read once on their own.
  Recorder recorder;
  TuneSettings settings;
  std::size_t failing = segments.size();  // the string with a fatal error, if any
  std::uint64_t units = 0;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    Segment& segment = segments[k];
    segment.first_note = recorder.notes.size();
    try {
      read_music_string(segment.music, settings, recorder);
    } catch (const FatalError& error) {
      check(error.code() == error_illegal_request, "a malformed music string is error 5, nothing else");
      failing = k;
    }
    check_settings(settings);
    segment.end_note = recorder.notes.size();
    segment.foreground_at_end = settings.mode == TuneMode::foreground;
    units += static_cast<std::uint64_t>(segment.ticks_before) * units_per_tick;
    if (failing == k) {
      segments.resize(k + 1);
      break;
    }
  }
  for (const QueuedNote& note : recorder.notes) {
    check(allowed.count(note.divisor) == 1, "every divisor comes from the table of note divisors");
    check(note.sounding >= 1 && note.gap <= note.sounding, "a note sounds at least as long as its gap");
    units += note.sounding + note.gap;
  }
  if (units > unit_budget) return -1;

  // The model's timeline.
  QueueModel model(recorder.notes);
  std::vector<std::uint64_t> expected_returns;
  std::uint64_t now = 0;
  for (std::size_t k = 0; k < segments.size(); ++k) {
    const Segment& segment = segments[k];
    for (int t = 0; t < segment.ticks_before; ++t) now = next_boundary(now);
    std::uint64_t appended = now;
    for (std::size_t i = segment.first_note; i < segment.end_note; ++i) appended = model.append(i, now);
    now = k == failing || !segment.foreground_at_end ? appended : model.foreground_return(appended);
    expected_returns.push_back(now);
  }
  model.finish(now);

  // The run.
  SimPlatform sim;
  std::vector<std::uint64_t> returns;
  {
    TunePlayer tunes(sim);
    for (std::size_t k = 0; k < segments.size(); ++k) {
      for (int t = 0; t < segments[k].ticks_before; ++t) sim.wait_until(wake_on_tick, sim.tick_count());
      bool threw = false;
      try {
        tunes.play_tune(segments[k].music);
      } catch (const FatalError& error) {
        check(error.code() == error_illegal_request, "a malformed music string is error 5, nothing else");
        threw = true;
      }
      check(threw == (k == failing), "the player rejects exactly the strings that are malformed");
      returns.push_back(sim.now());
    }
    check_settings(tunes.settings());
    tunes.finish_tunes();
    check(!sim.units_running(), "finishing stops the unit tick");
  }

  check(returns == expected_returns, "each string returns when the queue's timeline says");
  const std::vector<ToneEvent>& log = sim.tone_log();
  for (const ToneEvent& event : log) {
    check(event.kind != ToneEvent::Kind::tone || allowed.count(event.divisor) == 1,
          "every divisor sounded comes from the table of note divisors");
  }
  check(log == model.events(), "the tone log follows the queued notes unit for unit");
  check(log.empty() || (log.size() >= 2 && log.back().kind == ToneEvent::Kind::units_off &&
                        log[log.size() - 2].kind == ToneEvent::Kind::off),
        "finishing leaves the tone off");
  return 0;
}

}  // namespace orbitweave::fuzz
