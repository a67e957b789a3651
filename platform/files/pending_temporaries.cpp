#include "platform/files/pending_temporaries.h"

#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace orbitweave {
namespace {

// A signal handler cannot take a lock or walk a list that is being changed,
// so the names live in fixed slots whose state says when a name is whole.
// `removing` keeps a name from being reused while another thread unlinks it.
enum SlotState : int { slot_free, slot_filling, slot_ready, slot_removing };

struct Slot {
  // THREADING: the owning output's thread moves it free -> filling -> ready
  // and back to free; remove_pending_temporaries (any thread or a signal
  // handler) moves it ready -> removing -> ready.
  std::atomic<int> state{slot_free};
  // THREADING: written by the owner while the slot is `filling`; read by
  // remove_pending_temporaries only while it holds the slot as `removing`.
  char name[PATH_MAX];
};

constexpr int slot_count = 8;
Slot slots[slot_count];

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

}  // namespace

int claim_pending_temporary(const char* name) {
  const std::size_t length = std::strlen(name);
  if (length >= PATH_MAX) return -1;
  for (int i = 0; i < slot_count; ++i) {
    int expected = slot_free;
    if (slots[i].state.compare_exchange_strong(expected, slot_filling)) {
      std::memcpy(slots[i].name, name, length + 1);
      slots[i].state.store(slot_ready, std::memory_order_release);
      return i;
    }
  }
  return -1;
}

void release_pending_temporary(int slot) {
  if (slot < 0 || slot >= slot_count) return;
  // Waits only while another thread is inside its unlink; a signal handler on
  // this thread has finished before this runs again.
  for (;;) {
    int expected = slot_ready;
    if (slots[slot].state.compare_exchange_weak(expected, slot_free, std::memory_order_acq_rel)) return;
  }
}

void remove_pending_temporaries() {
  // An owner that renamed its file but has not yet released the slot leaves
  // a name that no longer exists: unlink then fails harmlessly.
  for (Slot& slot : slots) {
    int expected = slot_ready;
    if (slot.state.compare_exchange_strong(expected, slot_removing, std::memory_order_acquire)) {
      ::unlink(slot.name);
      slot.state.store(slot_ready, std::memory_order_release);
    }
  }
}

}  // namespace orbitweave
