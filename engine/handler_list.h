// HandlerList: an ordered, growable list of plain function references with
// its own non-recursive lock. Every point at which the engine calls back into
// a game is one. The lock is held for the whole of add, remove and fire,
// handler calls included, so a list never changes under a running fire; a
// handler must not touch the list that is calling it.
//
// A handler is a plain function or a function with a context: the same
// arguments after a `void*` the game chose when it added it (its own state,
// so that state need not be global). Both kinds share one list, one order
// and the same rules.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <utility>

#include "engine/geometry/rect.h"
#include "platform/platform.h"

namespace brindle {

class Image;

// The five kinds of handler.
using Handler = void (*)();
using LeaveHandler = void (*)(int32_t nextScene, int32_t& veto);
using DrawHandler = void (*)(Image& target, Rect& rect);
using UpdateHandler = void (*)(float frameTime, int32_t eventType, InputEvent& event);
using QuitHandler = void (*)(int32_t& refuse);

// The handler kind `Fn` with a context before its arguments:
// WithContext<DrawHandler> is void (*)(void* context, Image&, Rect&).
template <class Fn>
struct ContextKind;
template <class... Args>
struct ContextKind<void (*)(Args...)> {
  using type = void (*)(void*, Args...);
};
template <class Fn>
using WithContext = typename ContextKind<Fn>::type;

// One entry of a list: a plain handler, or (plain null) a handler with its
// context.
template <class Fn>
struct HandlerSlot {
  Fn function;
  WithContext<Fn> withContext;
  void* context;
};

// Slots added each time a list's storage is full.
constexpr int32_t kHandlerListGrowth = 2;

template <class Fn>
struct HandlerList {
  Mutex* lock;
  HandlerSlot<Fn>* items = nullptr;  // `capacity` slots, absent while capacity is 0
  int32_t count = 0;
  int32_t capacity = 0;  // grows by 2, never shrinks
  // Fires in progress (0 or 1: a list cannot fire inside its own fire).
  int32_t firing = 0;

  HandlerList() : lock(createMutex()) {}
  ~HandlerList() {
    // A list destroyed while it fires is being destroyed by a program that
    // exits from inside one of its handlers (a game's exit(), fatalError):
    // that fire already holds the lock, on this thread, and never resumes.
    // Taking the lock again would hang the exit.
    if (firing == 0) lockMutex(lock);
    if (capacity > 0) std::free(items);
    items = nullptr;
    unlockMutex(lock);
    destroyMutex(lock);
  }
  // Movable so that a container of scenes may relocate them; never copied.
  HandlerList(HandlerList&& other) noexcept
      : lock(std::exchange(other.lock, nullptr)),
        items(std::exchange(other.items, nullptr)),
        count(std::exchange(other.count, 0)),
        capacity(std::exchange(other.capacity, 0)) {}
  HandlerList(const HandlerList&) = delete;
  HandlerList& operator=(const HandlerList&) = delete;
  HandlerList& operator=(HandlerList&&) = delete;
};

namespace detail {

template <class Fn>
void appendSlot(HandlerList<Fn>& list, const HandlerSlot<Fn>& slot) {
  lockMutex(list.lock);
  if (list.count == list.capacity) {
    void* grown = nullptr;
    if (list.capacity <= INT32_MAX - kHandlerListGrowth)
      grown = std::realloc(list.items, sizeof(HandlerSlot<Fn>) *
                                           static_cast<size_t>(list.capacity + kHandlerListGrowth));
    if (!grown) {
      unlockMutex(list.lock);
      fatalError(kErrorOutOfMemory, __LINE__, "engine/handler_list");
    }
    list.items = static_cast<HandlerSlot<Fn>*>(grown);
    list.capacity += kHandlerListGrowth;
  }
  list.items[list.count] = slot;
  list.count += 1;
  unlockMutex(list.lock);
}

template <class Fn>
void removeSlot(HandlerList<Fn>& list, const HandlerSlot<Fn>& slot) {
  lockMutex(list.lock);
  for (int32_t i = 0; i < list.count; ++i) {
    const HandlerSlot<Fn>& here = list.items[i];
    if (here.function != slot.function || here.withContext != slot.withContext ||
        here.context != slot.context)
      continue;
    for (int32_t j = i + 1; j < list.count; ++j) list.items[j - 1] = list.items[j];
    list.count -= 1;
    break;
  }
  unlockMutex(list.lock);
}

}  // namespace detail

// Appends `handler`; the same function may stand in a list more than once.
// Ends the program with fatalError(4) when the storage cannot grow.
template <class Fn>
void add(HandlerList<Fn>& list, Fn handler) {
  detail::appendSlot(list, HandlerSlot<Fn>{handler, nullptr, nullptr});
}

// Appends `handler`, which is called with `context` before the list's
// arguments. Otherwise as add: order, duplicates and growth are shared.
template <class Fn>
void addHandler(HandlerList<Fn>& list, WithContext<Fn> handler, void* context) {
  detail::appendSlot(list, HandlerSlot<Fn>{nullptr, handler, context});
}

// Takes out the first occurrence of `handler`; nothing when it is absent.
template <class Fn>
void remove(HandlerList<Fn>& list, Fn handler) {
  detail::removeSlot(list, HandlerSlot<Fn>{handler, nullptr, nullptr});
}

// Takes out the first occurrence of `handler` added with `context`; nothing
// when there is none.
template <class Fn>
void removeHandler(HandlerList<Fn>& list, WithContext<Fn> handler, void* context) {
  detail::removeSlot(list, HandlerSlot<Fn>{nullptr, handler, context});
}

// Calls every handler, in the order added, with the same arguments. The
// count is read once, before the first call.
template <class Fn, class... Args>
void fire(HandlerList<Fn>& list, Args&&... args) {
  lockMutex(list.lock);
  list.firing += 1;
  const int32_t count = list.count;
  for (int32_t i = 0; i < count; ++i) {
    const HandlerSlot<Fn>& slot = list.items[i];
    if (slot.function)
      slot.function(args...);
    else
      slot.withContext(slot.context, args...);
  }
  list.firing -= 1;
  unlockMutex(list.lock);
}

}  // namespace brindle
