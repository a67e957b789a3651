#include "platform/files/pending_temporaries.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <climits>
#include <cstring>

namespace orbitweave {
namespace {

// A signal handler cannot take a lock or walk a list that is being changed,
// so the names live in slots whose state says when a name is whole, in
// blocks that are made when the ones before are full and never freed.
// `removing` keeps a name from being reused while another thread unlinks it.
enum SlotState : int { slot_free, slot_filling, slot_ready, slot_removing };

struct Slot {
  // THREADING: the owning output's thread moves it free -> filling -> ready
  // and back to free; remove_pending_temporaries (any thread or a signal
  // handler) moves it ready -> removing -> ready.
  std::atomic<int> state{slot_free};
  // THREADING: written by the owner while the slot is `filling`; read by
  // remove_pending_temporaries only while it holds the slot as `removing`.
  int folder = -1;
  char name[NAME_MAX + 1];
};

constexpr int slots_per_block = 64;
constexpr int block_count = 64;  // 4096 outputs at once: more than the open files allowed by default

struct Block {
  Slot slots[slots_per_block];
};

// THREADING: each set once (from null) by whichever thread needs it first.
std::atomic<Block*> blocks[block_count];

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");
static_assert(std::atomic<Block*>::is_always_lock_free, "signal handlers need lock-free atomics");

Block* block_at(int index) {
  Block* block = blocks[index].load(std::memory_order_acquire);
  if (block != nullptr) return block;
  Block* made = new Block;
  if (blocks[index].compare_exchange_strong(block, made, std::memory_order_acq_rel)) return made;
  delete made;  // another thread made it first
  return block;
}

Slot* slot_at(int slot) {
  if (slot < 0 || slot >= slots_per_block * block_count) return nullptr;
  Block* block = blocks[slot / slots_per_block].load(std::memory_order_acquire);
  return block == nullptr ? nullptr : &block->slots[slot % slots_per_block];
}

}  // namespace

int claim_pending_temporary(int folder_fd, const char* name) {
  const std::size_t length = std::strlen(name);
  if (length > NAME_MAX || std::strchr(name, '/') != nullptr) return -1;
  for (int b = 0; b < block_count; ++b) {
    Block* block = block_at(b);
    for (int i = 0; i < slots_per_block; ++i) {
      Slot& slot = block->slots[i];
      int expected = slot_free;
      if (slot.state.compare_exchange_strong(expected, slot_filling)) {
        slot.folder = folder_fd;
        std::memcpy(slot.name, name, length + 1);
        slot.state.store(slot_ready, std::memory_order_release);
        return b * slots_per_block + i;
      }
    }
  }
  return -1;
}

void release_pending_temporary(int slot) {
  Slot* held = slot_at(slot);
  if (held == nullptr) return;
  // Waits only while another thread is inside its unlink; a signal handler on
  // this thread has finished before this runs again.
  for (;;) {
    int expected = slot_ready;
    if (held->state.compare_exchange_weak(expected, slot_free, std::memory_order_acq_rel)) return;
  }
}

void remove_pending_temporaries() {
  // An owner that renamed its file but has not yet released the slot leaves
  // a name that no longer exists: unlinkat then fails harmlessly.
  for (auto& entry : blocks) {
    Block* block = entry.load(std::memory_order_acquire);
    if (block == nullptr) continue;
    for (Slot& slot : block->slots) {
      int expected = slot_ready;
      if (slot.state.compare_exchange_strong(expected, slot_removing, std::memory_order_acquire)) {
        ::unlinkat(slot.folder, slot.name, 0);
        slot.state.store(slot_ready, std::memory_order_release);
      }
    }
  }
}

}  // namespace orbitweave
