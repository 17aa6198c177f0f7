// The screen hash on a helper thread, one job at a time.
#include "platform/record/background_hasher.h"

#include <system_error>

#include "platform/record/screen_hash.h"

namespace brindle {

// Hands one job at a time to a worker through fields guarded by mutex_. start() fills them and
// sets pending_, the worker hashes and clears it, and finish() waits for that. There is a single
// job slot, so each start() needs its finish() before the next one.
BackgroundHasher::BackgroundHasher() {
  try {
    thread_ = std::thread(&BackgroundHasher::run, this);
    threaded_ = true;
  } catch (const std::system_error&) {
    threaded_ = false;  // no thread: finish() hashes on the caller's
  }
}

BackgroundHasher::~BackgroundHasher() {
  if (!threaded_) return;
  {
    std::lock_guard<std::mutex> lock(mutex_);
    quit_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void BackgroundHasher::start(const uint32_t* pixels, int32_t width, int32_t height,
                             ptrdiff_t pitch) {
  {
    std::lock_guard<std::mutex> lock(mutex_);
    pixels_ = pixels;
    width_ = width;
    height_ = height;
    pitch_ = pitch;
    pending_ = true;
  }
  if (threaded_) wake_.notify_one();
}

uint64_t BackgroundHasher::finish() {
  std::unique_lock<std::mutex> lock(mutex_);
  if (!threaded_) {
    hash_ = hashScreen(pixels_, width_, height_, pitch_);
    // Cleared here because no worker will do it; otherwise the wait below would never end.
    pending_ = false;
  }
  done_.wait(lock, [this] { return !pending_; });
  return hash_;
}

void BackgroundHasher::run() {
  std::unique_lock<std::mutex> lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return pending_ || quit_; });
    // Quitting comes before a waiting job, so destruction drops a job not yet begun.
    if (quit_) return;
    const uint32_t* pixels = pixels_;
    const int32_t width = width_, height = height_;
    const ptrdiff_t pitch = pitch_;
    // The lock is released while hashing, which works from the local copies only.
    lock.unlock();
    const uint64_t hash = hashScreen(pixels, width, height, pitch);
    lock.lock();
    hash_ = hash;
    pending_ = false;
    done_.notify_one();
  }
}

}  // namespace brindle
