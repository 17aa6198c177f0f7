// A fixed ring of commands from one producer thread to one consumer thread,
// without locks: each side only writes its own index, and publishes it with
// release ordering after the slot it covers is written (or read).
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>

namespace brindle {

template <typename Item, size_t kCapacity>
class CommandQueue {
  static_assert((kCapacity & (kCapacity - 1)) == 0, "capacity is a power of two");

 public:
  // Producer: false, with nothing queued, when the ring is full.
  bool push(const Item& item) {
    const uint64_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) == kCapacity) return false;
    items_[tail & (kCapacity - 1)] = item;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
  }
  // Consumer: false when empty.
  bool pop(Item& item) {
    const uint64_t head = head_.load(std::memory_order_relaxed);
    if (head == tail_.load(std::memory_order_acquire)) return false;
    item = items_[head & (kCapacity - 1)];
    head_.store(head + 1, std::memory_order_release);
    return true;
  }
  // Items the consumer has taken since the start (any thread).
  uint64_t taken() const { return head_.load(std::memory_order_acquire); }

 private:
  Item items_[kCapacity];
  alignas(64) std::atomic<uint64_t> head_{0};
  alignas(64) std::atomic<uint64_t> tail_{0};
};

}  // namespace brindle
