// What recording costs. The screen hash at 640x480 on each build (plain
// reference, SSE2, AVX2) beside a plain copy of the same screen, and the demo
// played for a fixed number of frames with and without a recording, in the
// same run: on the headless backend and, where there is a display, in a real
// window through the SDL backend. Processor time per frame (both threads),
// and with the real 1 ms sleep each frame the frame's wall time and the part
// of it outside the sleep (the loop as the player meets it).
//
// The engine runs once per program, so every game runs in a child process
// that reports its figures through a pipe; plain and recorded children take
// turns. The window rows need a display, e.g.
//   xvfb-run -s "-screen 0 1024x768x24" taskset -c 1 build/release/bench/record/bench_record
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "demo/demo_game.h"
#include "platform/headless/headless_backend.h"
#include "platform/record/recording.h"
#include "platform/record/screen_hash.h"
#if BRINDLE_BENCH_WINDOW
#include "platform/sdl/sdl_backend.h"
#endif

namespace brindle {
namespace {

constexpr int32_t kWidth = 640;
constexpr int32_t kHeight = 480;
constexpr int32_t kFrames = 3000;
constexpr int32_t kRounds = 7;

std::vector<uint32_t> randomScreen() {
  std::vector<uint32_t> pixels(static_cast<size_t>(kWidth) * kHeight);
  std::mt19937 random(7);
  for (uint32_t& p : pixels) p = static_cast<uint32_t>(random());
  return pixels;
}

void BM_ScreenHash(benchmark::State& state) {
  const ScreenHashPath path = static_cast<ScreenHashPath>(state.range(0));
  const std::vector<uint32_t> pixels = randomScreen();
  uint64_t hash = 0;
  if (!hashScreenWith(path, pixels.data(), kWidth, kHeight, kWidth * 4, hash)) {
    state.SkipWithError("this build or processor lacks the path");
    return;
  }
  for (auto _ : state) {
    hashScreenWith(path, pixels.data(), kWidth, kHeight, kWidth * 4, hash);
    benchmark::DoNotOptimize(hash);
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()) * 4);
}
BENCHMARK(BM_ScreenHash)->Arg(0)->Arg(1)->Arg(2)->ArgNames({"path(ref,sse2,avx2)"});

// The peer: reading the same bytes once, as a copy does.
void BM_ScreenCopy(benchmark::State& state) {
  const std::vector<uint32_t> pixels = randomScreen();
  std::vector<uint32_t> copy(pixels.size());
  for (auto _ : state) {
    std::memcpy(copy.data(), pixels.data(), pixels.size() * 4);
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * static_cast<int64_t>(pixels.size()) * 4);
}
BENCHMARK(BM_ScreenCopy);

// --- The demo, plain and recorded, in child processes.

struct GameFigures {
  double processSeconds = 0;
  double wallSeconds = 0;
  double sleptSeconds = 0;
  int32_t frames = 0;
};

double processNow() {
  timespec now{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

double wallNow() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

// A headless backend whose sleep really sleeps, as the real one does.
// The time spent inside those sleeps is kept, so the loop's own time (the
// frame less its sleep) can be told apart from the sleep's jitter.
class SleepingBackend : public HeadlessBackend {
 public:
  bool realSleep = false;
  double slept = 0;
  void sleepMs(int32_t milliseconds, int32_t kind) override {
    if (realSleep) {
      const double start = wallNow();
      std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
      slept += wallNow() - start;
    }
    HeadlessBackend::sleepMs(milliseconds, kind);
  }
};

int32_t framesSeen = 0;
void countFrame(HeadlessBackend&, void*) {
  if (++framesSeen == kFrames) engineQuit(kTrue);
}

#if BRINDLE_BENCH_WINDOW
// The demo in a real window: the time inside the backend's sleep (which
// first hands a due frame to the presenter) is kept as the headless one's.
class WindowBackend : public SdlBackend {
 public:
  double slept = 0;
  void sleepMs(int32_t milliseconds, int32_t kind) override {
    const double start = wallNow();
    SdlBackend::sleepMs(milliseconds, kind);
    slept += wallNow() - start;
    if (++framesSeen == kFrames) engineQuit(kTrue);
  }
};
#endif

enum class Where { kHeadless, kWindow };

// Plays the demo for kFrames frames on `backend`, recording or not.
template <typename B>
GameFigures playFrames(B& backend, bool record) {
  GameFigures figures;
  ScopedBackend scoped(backend);
  char file[] = "/tmp/bench_record_XXXXXX";
  const int fd = mkstemp(file);
  if (fd >= 0) close(fd);
  const double process = processNow();
  const double wall = wallNow();
  if (record) startRecording(file);
  demoMain();
  if (record) stopRecording();
  figures.processSeconds = processNow() - process;
  figures.wallSeconds = wallNow() - wall;
  figures.sleptSeconds = backend.slept;
  figures.frames = framesSeen;
  unlink(file);
  return figures;
}

GameFigures playInChild(bool record, bool realSleep, Where where = Where::kHeadless) {
  // The child must not print again what this process has not yet written.
  std::fflush(stdout);
  int fds[2];
  if (pipe(fds) != 0) return {};
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    GameFigures figures;
    if (chdir(BRINDLE_SOURCE_DIR "/demo") == 0) {
      if (where == Where::kHeadless) {
        SleepingBackend backend;
        backend.realSleep = realSleep;
        backend.onSleep = countFrame;
        figures = playFrames(backend, record);
      }
#if BRINDLE_BENCH_WINDOW
      if (where == Where::kWindow) {
        WindowBackend backend;
        figures = playFrames(backend, record);
      }
#endif
    }
    if (write(fds[1], &figures, sizeof figures) != sizeof figures) _exit(1);
    _exit(0);
  }
  close(fds[1]);
  GameFigures figures;
  if (child < 0 || read(fds[0], &figures, sizeof figures) != sizeof figures) figures = {};
  close(fds[0]);
  if (child > 0) waitpid(child, nullptr, 0);
  return figures;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// With the real sleep: the frame's wall time, the part of it outside the
// sleep (what the loop itself takes, recording included), and the processor
// time of the whole process (the hashing thread included).
struct LoopFigures {
  std::vector<double> frame, busy, processor;
  void add(const GameFigures& g) {
    frame.push_back(g.wallSeconds / g.frames);
    busy.push_back((g.wallSeconds - g.sleptSeconds) / g.frames);
    processor.push_back(g.processSeconds / g.frames);
  }
};

void compareLoops(Where where, const char* name) {
  LoopFigures plain, recorded;
  for (int32_t round = 0; round < kRounds; ++round) {
    for (bool record : {false, true}) {
      const GameFigures loop = playInChild(record, true, where);
      if (loop.frames != kFrames) {
        std::printf("\n%s: a game child failed (no window?)\n", name);
        return;
      }
      (record ? recorded : plain).add(loop);
    }
  }
  const double frame = median(plain.frame);
  const double busyPlain = median(plain.busy), busyRecorded = median(recorded.busy);
  std::printf("\ndemo at %dx%d %s with the real 1 ms sleep, %d frames, median of %d alternating "
              "rounds:\n", kWidth, kHeight, name, kFrames, kRounds);
  std::printf("  frame (wall):               plain %.1f us, recording %.1f us (%+.2f%%)\n",
              frame * 1e6, median(recorded.frame) * 1e6,
              100.0 * (median(recorded.frame) - frame) / frame);
  std::printf("  loop outside the sleep:     plain %.1f us, recording %.1f us\n",
              busyPlain * 1e6, busyRecorded * 1e6);
  std::printf("  processor per frame:        plain %.1f us, recording %.1f us (both threads)\n",
              median(plain.processor) * 1e6, median(recorded.processor) * 1e6);
  std::printf("  recording's cost to the loop: %.2f%% of the plain frame\n",
              100.0 * (busyRecorded - busyPlain) / frame);
}

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  brindle::compareLoops(brindle::Where::kHeadless, "headless");
#if BRINDLE_BENCH_WINDOW
  const char* display = std::getenv("DISPLAY");
  if (display && *display)
    brindle::compareLoops(brindle::Where::kWindow, "in a window");
  else
    std::printf("\nin a window: no DISPLAY, no window rows\n");
#endif
  return 0;
}
