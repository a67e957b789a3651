// The type-ahead queue of keys: one producer (the platform's keyboard
// handling) appends, one consumer (the program) takes, first in first out.
//
//   KeyQueue queue;
//   queue.push({'a', 30});          // producer side; false when full
//   Key key;
//   if (queue.pop(key)) { ... }     // consumer side
//
// Lock-free, so that the drawing loop's poll costs two loads when empty.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

namespace orbitweave {

struct Key {
  std::uint8_t character = 0;  // 0 for keys without a character (extended keys)
  std::uint8_t scan = 0;       // PC scan code

  friend bool operator==(const Key&, const Key&) = default;
};

class KeyQueue {
 public:
  static constexpr std::size_t capacity = 63;  // the PC held 15; more costs nothing

  // Producer only.
  bool push(Key key) noexcept {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    const std::size_t next = (tail + 1) % slots;
    if (next == head_.load(std::memory_order_acquire)) return false;
    ring_[tail] = key;
    tail_.store(next, std::memory_order_release);
    return true;
  }

  // Consumer only.
  bool pop(Key& key) noexcept {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    key = ring_[head];
    head_.store((head + 1) % slots, std::memory_order_release);
    return true;
  }

  // Consumer only: throws away every waiting key.
  void clear() noexcept {
    Key ignored;
    while (pop(ignored)) {
    }
  }

  // Either side; exact for the consumer, a snapshot for the producer.
  bool empty() const noexcept {
    return head_.load(std::memory_order_acquire) == tail_.load(std::memory_order_acquire);
  }

 private:
  static constexpr std::size_t slots = capacity + 1;
  std::array<Key, slots> ring_{};
  // THREADING: tail_ written by the producer only, head_ by the consumer only;
  // both read by both. ring_[i] is handed over by the release/acquire pair.
  std::atomic<std::size_t> head_{0};
  std::atomic<std::size_t> tail_{0};
};

}  // namespace orbitweave
