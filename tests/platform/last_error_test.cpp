// The per-thread failure reason.
#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "platform/last_error.h"

namespace brindle {
namespace {

// Checks that the reason is formatted like printf, cut to 255 characters, emptied by a clear, and
// held separately for each thread.
TEST(LastError, KeepsTheLastReasonCutToItsBufferAndForgetsItOnClear) {
  clearLastError();
  EXPECT_STREQ(lastError(), "");
  setLastError("file not found: %s", "demo/ball.png");
  EXPECT_STREQ(lastError(), "file not found: demo/ball.png");
  setLastError("%s", std::string(1000, 'x').c_str());
  EXPECT_EQ(std::string(lastError()), std::string(255, 'x'));
  clearLastError();
  EXPECT_STREQ(lastError(), "");
}

TEST(LastError, EachThreadHasItsOwnReason) {
  setLastError("main thread");
  std::string seen;
  std::thread worker([&] {
    // Read before the worker sets anything, so the main thread's reason would show up here if it
    // were shared.
    seen = lastError();
    setLastError("worker");
  });
  worker.join();
  EXPECT_EQ(seen, "");
  EXPECT_STREQ(lastError(), "main thread");
}

}  // namespace
}  // namespace brindle
