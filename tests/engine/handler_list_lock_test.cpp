// Handler list locking across threads: a list never changes under a running
// fire. Run under ThreadSanitizer too.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
#include <vector>

#include "engine/handler_list.h"

namespace brindle {
namespace {

using namespace std::chrono_literals;

// Time the firing handler holds the list, giving the other thread every
// chance to barge in if the lock did not stop it.
constexpr auto kHoldTime = 100ms;

std::atomic<bool> insideFire{false};
std::atomic<bool> fireFinishing{false};
std::atomic<bool> otherDone{false};
std::atomic<bool> otherDoneDuringFire{false};

void slowHandler() {
  insideFire = true;
  const auto until = std::chrono::steady_clock::now() + kHoldTime;
  while (std::chrono::steady_clock::now() < until) {
    if (otherDone) otherDoneDuringFire = true;
    std::this_thread::sleep_for(1ms);
  }
  fireFinishing = true;
}
void otherHandler() {}

void resetFlags() {
  insideFire = false;
  fireFinishing = false;
  otherDone = false;
  otherDoneDuringFire = false;
}

// Runs `change` on another thread while the main thread fires `list`, and
// checks that the change finished only after the fire.
template <class Change>
void changeWhileFiring(HandlerList<Handler>& list, Change change) {
  resetFlags();
  std::atomic<bool> finishedAfterFire{false};
  std::thread other([&] {
    while (!insideFire) std::this_thread::yield();
    change();
    finishedAfterFire = fireFinishing.load();
    otherDone = true;
  });
  fire(list);
  other.join();
  EXPECT_FALSE(otherDoneDuringFire);
  EXPECT_TRUE(finishedAfterFire);
}

TEST(HandlerListLock, AddFromAnotherThreadWaitsWhileFiring) {
  HandlerList<Handler> list;
  add(list, &slowHandler);
  changeWhileFiring(list, [&] { add(list, &otherHandler); });
  ASSERT_EQ(list.count, 2);
  EXPECT_EQ(list.items[1].function, &otherHandler);
}

TEST(HandlerListLock, RemoveFromAnotherThreadWaitsWhileFiring) {
  HandlerList<Handler> list;
  add(list, &slowHandler);
  add(list, &otherHandler);
  changeWhileFiring(list, [&] { remove(list, &otherHandler); });
  EXPECT_EQ(list.count, 1);
}

std::atomic<int> fastCalls{0};
void countCall() { ++fastCalls; }

TEST(HandlerListLock, ConcurrentAddsAndFiresLoseNothing) {
  constexpr int kThreads = 4;
  constexpr int kAddsEach = 500;
  HandlerList<Handler> list;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&] {
      for (int i = 0; i < kAddsEach; ++i) {
        add(list, &countCall);
        if (i % 50 == 0) fire(list);
      }
    });
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(list.count, kThreads * kAddsEach);
  EXPECT_GE(list.capacity, list.count);
  fastCalls = 0;
  fire(list);
  EXPECT_EQ(fastCalls, kThreads * kAddsEach);
}

}  // namespace
}  // namespace brindle
