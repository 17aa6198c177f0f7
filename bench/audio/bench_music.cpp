// Music benchmarks.
//
// Streaming cost: a 3-minute and a 60-minute Ogg Vorbis file (48 kHz stereo,
// quality 0.4; the long one is the short one chained twenty times) played as
// Music and pulled in blocks of 512 frames from the headless backend, alone
// and beside 64 looping voices, against libvorbisfile's own ov_read (16-bit,
// what a player built on it gets) and ov_read_float (what Music decodes
// with) over the same file. "x_realtime" is seconds of music per second of
// one core, all in one run.
//
// The callback: the 60-minute file beside 64 voices, pulled by a thread of
// its own at four times real time (so the decoder thread does the decoding),
// the worst and mean time of one 512-frame pull and the underruns.
//
// --peak_rss: the resident memory the 60-minute file costs while two minutes
// of it play (the file read from disk), before and after.
#include <benchmark/benchmark.h>
#include <vorbis/vorbisfile.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/audio/music_piece.h"
#include "engine/audio/audio.h"
#include "engine/audio/music.h"
#include "platform/headless/headless_backend.h"
#include "tests/audio/codec_writers.h"

namespace brindle {
namespace {

// The Ogg page checksum: CRC-32 with polynomial 0x04C11DB7, no reflection.
uint32_t oggChecksum(const uint8_t* bytes, size_t size) {
  uint32_t crc = 0;
  for (size_t i = 0; i < size; ++i) {
    crc ^= static_cast<uint32_t>(bytes[i]) << 24;
    for (int32_t bit = 0; bit < 8; ++bit)
      crc = crc & 0x80000000u ? crc << 1 ^ 0x04C11DB7u : crc << 1;
  }
  return crc;
}

// `copies` links of one Ogg stream, each with a serial number of its own.
std::vector<uint8_t> chained(const std::vector<uint8_t>& ogg, int32_t copies) {
  std::vector<uint8_t> out;
  out.reserve(ogg.size() * static_cast<size_t>(copies));
  for (int32_t copy = 0; copy < copies; ++copy) {
    size_t at = 0;
    while (at + 27 <= ogg.size()) {
      const size_t segments = ogg[at + 26];
      size_t body = 0;
      for (size_t i = 0; i < segments; ++i) body += ogg[at + 27 + i];
      const size_t page = 27 + segments + body;
      const size_t start = out.size();
      out.insert(out.end(), ogg.begin() + at, ogg.begin() + at + page);
      uint8_t* p = out.data() + start;
      const uint32_t serial = 1000u + static_cast<uint32_t>(copy);
      for (int32_t k = 0; k < 4; ++k) p[14 + k] = static_cast<uint8_t>(serial >> (8 * k));
      std::memset(p + 22, 0, 4);
      const uint32_t crc = oggChecksum(p, page);
      for (int32_t k = 0; k < 4; ++k) p[22 + k] = static_cast<uint8_t>(crc >> (8 * k));
      at += page;
    }
  }
  return out;
}

struct MusicFiles {
  std::string short3, long60;
};

bool filesMade = false;

const MusicFiles& musicFiles() {
  static const MusicFiles files = [] {
    filesMade = true;
    const std::vector<uint8_t> ogg = encodeVorbis(piece(48000), 2, 48000, 0.4f);
    MusicFiles made;
    made.short3 = saveTemporary(ogg, ".ogg");
    made.long60 = saveTemporary(chained(ogg, 20), ".ogg");
    return made;
  }();
  return files;
}

const std::string& fileFor(int64_t minutes) {
  return minutes == 60 ? musicFiles().long60 : musicFiles().short3;
}

// One second of a float WAV at the output rate, for the voices.
std::vector<uint8_t> voiceWav() {
  std::vector<uint8_t> wav;
  auto put32 = [&wav](uint32_t v) {
    for (int k = 0; k < 4; ++k) wav.push_back(static_cast<uint8_t>(v >> (8 * k)));
  };
  const uint32_t bytes = 48000 * 8;
  wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
  put32(36 + bytes);
  wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 3, 0, 2, 0});
  put32(48000);
  put32(48000 * 8);
  wav.insert(wav.end(), {8, 0, 32, 0, 'd', 'a', 't', 'a'});
  put32(bytes);
  for (uint32_t i = 0; i < 2 * 48000; ++i) {
    const float value = 0.3f * std::sin(0.0137f * static_cast<float>(i));
    const uint8_t* p = reinterpret_cast<const uint8_t*>(&value);
    wav.insert(wav.end(), p, p + 4);
  }
  return wav;
}

void playVoices(Sound& sound, int32_t voices) {
  const std::vector<uint8_t> wav = voiceWav();
  if (voices > 0 && !loadSoundMemory(sound, wav.data(), wav.size())) std::abort();
  for (int32_t v = 0; v < voices; ++v)
    playSound(sound, 0.2f + 0.01f * v, -1.0f + 2.0f * v / 64.0f, kTrue);
}

void setRealtime(benchmark::State& state, int64_t frames) {
  state.counters["x_realtime"] =
      benchmark::Counter(static_cast<double>(frames) / kAudioRate, benchmark::Counter::kIsRate);
}

// Music as a game streams it, pulled on the game's thread.
void streamMusic(benchmark::State& state) {
  const std::string& path = fileFor(state.range(0));
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  stopAllSounds();
  Sound sound;
  playVoices(sound, static_cast<int32_t>(state.range(1)));
  Music music;
  if (!openMusicFile(music, path.c_str()) || !playMusic(music, 0.5f, kTrue)) {
    state.SkipWithError("cannot play the music");
    return;
  }
  std::vector<float> block(2 * kAudioMaxBlockFrames);
  for (auto _ : state) {
    backend.pullAudio(block.data(), kAudioMaxBlockFrames);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  setRealtime(state, state.iterations() * kAudioMaxBlockFrames);
  stopAllSounds();
}
BENCHMARK(streamMusic)
    ->ArgNames({"minutes", "voices"})
    ->Args({3, 0})
    ->Args({3, 64})
    ->Args({60, 0})
    ->Args({60, 64});

// libvorbisfile alone over the same file, 512 frames a call, from the start
// again at the end.
template <bool kFloat>
void vorbisfile(benchmark::State& state) {
  OggVorbis_File file;
  if (ov_fopen(fileFor(state.range(0)).c_str(), &file) != 0) {
    state.SkipWithError("ov_fopen failed");
    return;
  }
  char pcm[kAudioMaxBlockFrames * 4];
  int section = 0;
  for (auto _ : state) {
    int64_t frames = 0;
    while (frames < kAudioMaxBlockFrames) {
      long got = 0;
      if (kFloat) {
        float** channels = nullptr;
        got = ov_read_float(&file, &channels, static_cast<int>(kAudioMaxBlockFrames - frames),
                            &section);
        if (got > 0) benchmark::DoNotOptimize(channels[1][got - 1]);
      } else {
        got = ov_read(&file, pcm, static_cast<int>((kAudioMaxBlockFrames - frames) * 4), 0, 2, 1,
                      &section);
        benchmark::DoNotOptimize(pcm[0]);
        got /= 4;
      }
      if (got <= 0) {
        ov_raw_seek(&file, 0);
        continue;
      }
      frames += got;
    }
  }
  setRealtime(state, state.iterations() * kAudioMaxBlockFrames);
  ov_clear(&file);
}
BENCHMARK(vorbisfile<false>)->Name("vorbisfileOvRead")->ArgName("minutes")->Arg(3)->Arg(60);
BENCHMARK(vorbisfile<true>)->Name("vorbisfileOvReadFloat")->ArgName("minutes")->Arg(3)->Arg(60);

// The 60-minute file beside 64 voices, pulled by a device thread at four
// times real time while the game's thread only checks on it.
void musicCallback(benchmark::State& state) {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  stopAllSounds();
  Sound sound;
  playVoices(sound, 64);
  Music music;
  if (!openMusicFile(music, fileFor(60).c_str()) || !playMusic(music, 0.5f, kTrue)) {
    state.SkipWithError("cannot play the music");
    return;
  }
  const int64_t underrunsBefore = musicUnderruns();
  double worst = 0, total = 0;
  int64_t pulls = 0;
  for (auto _ : state) {
    std::atomic<bool> done{false};
    std::thread device([&] {
      std::vector<float> block(2 * kAudioMaxBlockFrames);
      const auto period =
          std::chrono::microseconds(1000000LL * kAudioMaxBlockFrames / kAudioRate / 4);
      auto next = std::chrono::steady_clock::now();
      for (int32_t i = 0; i < 4 * 94 * 10; ++i) {  // 10 s of music
        const auto start = std::chrono::steady_clock::now();
        backend.pullAudio(block.data(), kAudioMaxBlockFrames);
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        worst = std::max(worst, us);
        total += us;
        pulls += 1;
        next += period;
        std::this_thread::sleep_until(next);
      }
      done = true;
    });
    while (!done) {
      musicPlaying(music);  // the game's frame: starts and wakes the decoder thread
      std::this_thread::sleep_for(std::chrono::milliseconds(4));
    }
    device.join();
  }
  state.counters["worst_us"] = worst;
  state.counters["mean_us"] = pulls ? total / static_cast<double>(pulls) : 0;
  state.counters["underruns"] = static_cast<double>(musicUnderruns() - underrunsBefore);
  stopAllSounds();
}
BENCHMARK(musicCallback)->Iterations(1)->Unit(benchmark::kMillisecond);

int64_t statusKb(const char* field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::atoll(line.c_str() + std::strlen(field));
  return -1;
}

// Two minutes of the 60-minute file on the game's thread; the resident
// memory's peak is reset first (clear_refs 5), so it is the music's own.
int peakRss() {
  const std::string path = fileFor(60);
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  std::vector<float> block(2 * kAudioMaxBlockFrames);
  backend.pullAudio(block.data(), 1);
  std::ofstream("/proc/self/clear_refs") << "5";
  const int64_t before = statusKb("VmRSS:");
  Music music;
  if (!openMusicFile(music, path.c_str()) || !playMusic(music, 0.5f, kFalse)) return 1;
  for (int32_t i = 0; i < 120 * kAudioRate / kAudioMaxBlockFrames; ++i)
    backend.pullAudio(block.data(), kAudioMaxBlockFrames);
  seekMusic(music, musicLength(music) - 10 * 48000);
  for (int32_t i = 0; i < 5 * kAudioRate / kAudioMaxBlockFrames; ++i)
    backend.pullAudio(block.data(), kAudioMaxBlockFrames);
  const int64_t peak = statusKb("VmHWM:");
  std::printf(
      "60-minute Ogg (%lld frames) streamed for 125 s: resident %lld KiB before, peak %lld "
      "KiB, so %lld KiB for the music (ring, decoder, file buffers)\n",
      static_cast<long long>(musicLength(music)), static_cast<long long>(before),
      static_cast<long long>(peak), static_cast<long long>(peak - before));
  return 0;
}

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  const bool rss = argc > 1 && std::strcmp(argv[1], "--peak_rss") == 0;
  int status = 0;
  if (rss) {
    status = brindle::peakRss();
  } else {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
  }
  if (brindle::filesMade) {
    std::remove(brindle::musicFiles().short3.c_str());
    std::remove(brindle::musicFiles().long60.c_str());
  }
  return status;
}
