// Hashes the screen on a thread of its own while the main loop sleeps, so a
// recording adds almost nothing to the loop's frame time: start() hands over
// the finished frame just before the sleep, finish() collects the hash just
// after it. Nobody may draw on the screen in between (the main loop does
// not; backends only read it while sleeping). Without a thread it hashes in
// finish() instead.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <thread>

namespace brindle {

class BackgroundHasher {
 public:
  BackgroundHasher();
  ~BackgroundHasher();
  BackgroundHasher(const BackgroundHasher&) = delete;
  BackgroundHasher& operator=(const BackgroundHasher&) = delete;

  // Begins hashing these rows; they must stay unchanged until finish().
  void start(const uint32_t* pixels, int32_t width, int32_t height, ptrdiff_t pitch);
  // The hash of the rows given to start(), waiting for it if need be.
  uint64_t finish();

 private:
  void run();

  std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable done_;
  bool pending_ = false;  // a job waits or runs
  bool quit_ = false;
  bool threaded_ = false;
  const uint32_t* pixels_ = nullptr;
  int32_t width_ = 0, height_ = 0;
  ptrdiff_t pitch_ = 0;
  uint64_t hash_ = 0;
  std::thread thread_;
};

}  // namespace brindle
