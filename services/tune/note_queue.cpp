#include "services/tune/note_queue.h"

namespace orbitweave {

namespace {
// The silent output switches off at the second clock tick boundary after the
// queue ran dry: one to two ticks later.
constexpr int idle_boundaries_before_off = 2;
}  // namespace

bool NoteQueue::push(const QueuedNote& note) {
  ring_[static_cast<std::size_t>(write_)] = note;
  write_ = (write_ + 1) % capacity;
  ++count_;
  if (phase_ != Phase::off) return false;
  phase_ = Phase::lead_in;
  unit_in_tick_ = 0;
  return true;
}

bool NoteQueue::all_but_over() const {
  if (count_ > 0) return false;
  if (phase_ == Phase::tone || phase_ == Phase::gap) return units_left_ <= foreground_slack_units;
  return phase_ != Phase::lead_in;
}

bool NoteQueue::all_sounded() const { return count_ == 0 && (phase_ == Phase::idle || phase_ == Phase::off); }

void NoteQueue::switch_off() {
  count_ = 0;
  read_ = write_;
  if (phase_ == Phase::off) return;
  phase_ = Phase::off;
  platform_.tone_off();
  platform_.stop_units();
}

void NoteQueue::on_unit() {
  const bool tick_boundary = unit_in_tick_ == 0;
  unit_in_tick_ = (unit_in_tick_ + 1) % static_cast<int>(units_per_tick);

  switch (phase_) {
    case Phase::off:
      return;
    case Phase::lead_in:
      // The first unit falls on a clock tick; the first entry takes the next.
      phase_ = Phase::idle;
      idle_boundaries_ = 0;
      return;
    case Phase::tone:
      if (units_left_ > 1) {
        --units_left_;
        return;
      }
      if (current_.gap > 0) {
        phase_ = Phase::gap;
        units_left_ = current_.gap;
        platform_.set_tone(rest_divisor);
        return;
      }
      return end_entry();
    case Phase::gap:
      if (units_left_ > 1) {
        --units_left_;
        return;
      }
      return end_entry();
    case Phase::idle:
      if (count_ > 0) return start_next_entry();
      if (tick_boundary && ++idle_boundaries_ == idle_boundaries_before_off) {
        phase_ = Phase::off;
        platform_.tone_off();
        platform_.stop_units();
      }
      return;
  }
}

// The next entry starts in the unit in which the previous one ends.
void NoteQueue::end_entry() {
  if (count_ > 0) return start_next_entry();
  phase_ = Phase::idle;
  idle_boundaries_ = 0;
  platform_.set_tone(rest_divisor);
}

void NoteQueue::start_next_entry() {
  current_ = ring_[static_cast<std::size_t>(read_)];
  read_ = (read_ + 1) % capacity;
  --count_;
  phase_ = Phase::tone;
  units_left_ = current_.sounding;
  platform_.set_tone(current_.divisor);
}

}  // namespace orbitweave
