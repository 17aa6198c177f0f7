// Mutexes: a failed creation (null) is harmless, and a held lock keeps
// other threads out until it is released.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/platform.h"

namespace brindle {
namespace {

TEST(Mutex, NullMutexOperationsDoNothing) {
  lockMutex(nullptr);
  lockMutex(nullptr);  // Not a real lock, so no self-deadlock either.
  unlockMutex(nullptr);
  destroyMutex(nullptr);
}

TEST(Mutex, LockWaitsWhileAnotherThreadHoldsIt) {
  Mutex* mutex = createMutex();
  ASSERT_NE(mutex, nullptr);
  std::atomic<bool> entered{false};
  lockMutex(mutex);
  std::thread other([&] {
    lockMutex(mutex);
    entered = true;
    unlockMutex(mutex);
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(entered.load());
  unlockMutex(mutex);
  other.join();
  EXPECT_TRUE(entered.load());
  destroyMutex(mutex);
}

TEST(Mutex, ExcludesConcurrentUpdates) {
  Mutex* mutex = createMutex();
  ASSERT_NE(mutex, nullptr);
  constexpr int kRounds = 20000;
  long counter = 0;  // Plain on purpose: only the mutex protects it.
  auto work = [&] {
    for (int i = 0; i < kRounds; ++i) {
      lockMutex(mutex);
      counter += 1;
      unlockMutex(mutex);
    }
  };
  std::thread a(work), b(work);
  a.join();
  b.join();
  EXPECT_EQ(counter, 2L * kRounds);
  destroyMutex(mutex);
}

}  // namespace
}  // namespace brindle
