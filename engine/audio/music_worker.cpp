// Who decodes music where. The game's thread decodes inside its audio
// calls, and the mixer tops a ring up itself when it is pulled on that
// thread. Once a pull comes from a thread of its own (a real device), a
// decoder thread starts and keeps every playing ring full, waking every few
// milliseconds and at every call that changes a music; it stops again when
// pulls come back to the game's thread (another backend installed).
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>
#include <vector>

#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

// Half of the ring's 1.4 s would do; a few milliseconds keeps the ring
// nearly full so that a long stall elsewhere is survived.
constexpr auto kWorkerPeriod = std::chrono::milliseconds(5);

struct MusicWorker {
  std::mutex lock;  // guards `streams` and each fill pass over them
  std::condition_variable wake;
  std::vector<MusicStream*> streams;
  std::thread thread;
  bool stopping = false;
  std::atomic<bool> running{false};
  std::atomic<std::thread::id> owner{std::thread::id()};
  std::atomic<bool> pulledElsewhere{false};
};

// Never destroyed: Musics closed at exit still find it.
MusicWorker& worker() {
  static MusicWorker* instance = new MusicWorker;
  return *instance;
}

void runWorker(MusicWorker& w) {
  std::unique_lock<std::mutex> hold(w.lock);
  while (!w.stopping) {
    for (MusicStream* stream : w.streams) fillMusic(*stream);
    w.wake.wait_for(hold, kWorkerPeriod);
  }
}

void stopWorker(MusicWorker& w) {
  {
    std::lock_guard<std::mutex> hold(w.lock);
    w.stopping = true;
  }
  w.wake.notify_one();
  w.thread.join();
  w.stopping = false;
  w.running.store(false, std::memory_order_release);
}

}  // namespace

bool onMusicThread() {
  return std::this_thread::get_id() == worker().owner.load(std::memory_order_relaxed);
}

void noteMusicPull() {
  MusicWorker& w = worker();
  // Before any music was played there is no game thread to compare with.
  if (w.owner.load(std::memory_order_relaxed) == std::thread::id()) return;
  const bool elsewhere = !onMusicThread();
  if (w.pulledElsewhere.load(std::memory_order_relaxed) != elsewhere)
    w.pulledElsewhere.store(elsewhere, std::memory_order_relaxed);
}

bool musicWorkerRunning() { return worker().running.load(std::memory_order_acquire); }

void serviceMusic() {
  MusicWorker& w = worker();
  if (w.owner.load(std::memory_order_relaxed) == std::thread::id())
    w.owner.store(std::this_thread::get_id(), std::memory_order_relaxed);
  const bool elsewhere = w.pulledElsewhere.load(std::memory_order_relaxed);
  const bool running = w.running.load(std::memory_order_relaxed);
  if (elsewhere && !running) {
    w.running.store(true, std::memory_order_release);
    w.thread = std::thread(runWorker, std::ref(w));
  } else if (!elsewhere && running) {
    stopWorker(w);
  }
  if (w.running.load(std::memory_order_relaxed)) {
    w.wake.notify_one();
    return;
  }
  std::lock_guard<std::mutex> hold(w.lock);
  for (MusicStream* stream : w.streams) fillMusic(*stream);
}

void addMusicStream(MusicStream* stream) {
  MusicWorker& w = worker();
  std::lock_guard<std::mutex> hold(w.lock);
  if (std::find(w.streams.begin(), w.streams.end(), stream) == w.streams.end())
    w.streams.push_back(stream);
}

void removeMusicStream(MusicStream* stream) {
  MusicWorker& w = worker();
  std::lock_guard<std::mutex> hold(w.lock);
  w.streams.erase(std::remove(w.streams.begin(), w.streams.end(), stream), w.streams.end());
}

}  // namespace brindle
