// Sound benchmarks.
//
// Mixing: blocks of 512 frames pulled from the headless backend with 1, 16
// and 64 looping voices at different volumes and pans; the "x_realtime"
// counter is seconds of 48 kHz stereo output made per second of one core
// (the target for 64 voices: at least 100).
//
// Loading: a 3-minute stereo piece, written at start-up to temporary files
// as Ogg Vorbis (quality 0.4) and 16-bit WAV, at 44.1 kHz (so both sides
// resample) and at 48 kHz (neither does), loaded by loadSoundFile and by
// SDL_mixer's Mix_LoadWAV into 48 kHz stereo float (the device format it
// opened, under SDL's dummy driver), side by side in one run.
#include <SDL.h>
#include <SDL_mixer.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "bench/audio/music_piece.h"
#include "engine/audio/audio.h"
#include "platform/headless/headless_backend.h"
#include "tests/audio/codec_writers.h"

namespace brindle {
namespace {

std::vector<uint8_t> wav16(const std::vector<float>& stereo, int32_t rate) {
  std::vector<uint8_t> out;
  auto put16 = [&out](uint32_t v) {
    out.push_back(static_cast<uint8_t>(v));
    out.push_back(static_cast<uint8_t>(v >> 8));
  };
  auto put32 = [&](uint32_t v) {
    put16(v & 0xFFFF);
    put16(v >> 16);
  };
  const uint32_t dataBytes = static_cast<uint32_t>(stereo.size() * 2);
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put32(36 + dataBytes);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put32(16);
  put16(1);
  put16(2);
  put32(static_cast<uint32_t>(rate));
  put32(static_cast<uint32_t>(rate) * 4);
  put16(4);
  put16(16);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put32(dataBytes);
  for (float s : stereo)
    put16(static_cast<uint16_t>(static_cast<int16_t>(std::lround(s * 32767.0f))));
  return out;
}

struct PieceFiles {
  std::string vorbis44, wav44, vorbis48, wav48;
  std::vector<std::string> all() const { return {vorbis44, wav44, vorbis48, wav48}; }
};

bool pieceFilesMade = false;

const PieceFiles& pieceFiles() {
  static const PieceFiles files = [] {
    pieceFilesMade = true;
    PieceFiles made;
    for (int32_t rate : {44100, 48000}) {
      const std::vector<float> stereo = piece(rate);
      const std::string vorbis = saveTemporary(encodeVorbis(stereo, 2, rate, 0.4f), ".ogg");
      const std::string wav = saveTemporary(wav16(stereo, rate), ".wav");
      (rate == 44100 ? made.vorbis44 : made.vorbis48) = vorbis;
      (rate == 44100 ? made.wav44 : made.wav48) = wav;
    }
    return made;
  }();
  return files;
}

void mixVoices(benchmark::State& state) {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  stopAllSounds();
  setMasterVolume(0.5f);
  Sound sound;
  std::vector<float> second(2 * 48000);
  for (size_t i = 0; i < second.size(); ++i) second[i] = 0.3f * std::sin(0.0137f * i);
  std::vector<uint8_t> wav;
  {
    // A float WAV at the output rate, loaded as a game would.
    auto put32 = [&wav](uint32_t v) {
      for (int k = 0; k < 4; ++k) wav.push_back(static_cast<uint8_t>(v >> (8 * k)));
    };
    const uint32_t bytes = static_cast<uint32_t>(second.size() * 4);
    wav.insert(wav.end(), {'R', 'I', 'F', 'F'});
    put32(36 + bytes);
    wav.insert(wav.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' ', 16, 0, 0, 0, 3, 0, 2, 0});
    put32(48000);
    put32(48000 * 8);
    wav.insert(wav.end(), {8, 0, 32, 0, 'd', 'a', 't', 'a'});
    put32(bytes);
    const uint8_t* p = reinterpret_cast<const uint8_t*>(second.data());
    wav.insert(wav.end(), p, p + bytes);
  }
  if (!loadSoundMemory(sound, wav.data(), wav.size())) {
    state.SkipWithError("cannot load the voice's sound");
    return;
  }
  const int32_t voices = static_cast<int32_t>(state.range(0));
  for (int32_t v = 0; v < voices; ++v)
    playSound(sound, 0.2f + 0.01f * v, -1.0f + 2.0f * v / 64.0f, kTrue);
  std::vector<float> block(2 * kAudioMaxBlockFrames);
  for (auto _ : state) {
    backend.pullAudio(block.data(), kAudioMaxBlockFrames);
    benchmark::DoNotOptimize(block.data());
    benchmark::ClobberMemory();
  }
  state.SetItemsProcessed(state.iterations() * kAudioMaxBlockFrames);
  state.counters["x_realtime"] = benchmark::Counter(
      static_cast<double>(state.iterations()) * kAudioMaxBlockFrames / kAudioRate,
      benchmark::Counter::kIsRate);
  stopAllSounds();
  setMasterVolume(1.0f);
}
BENCHMARK(mixVoices)->Arg(1)->Arg(16)->Arg(64)->Arg(128);

enum Which { kVorbis44, kWav44, kVorbis48, kWav48 };
const std::string& fileFor(int64_t which) {
  const PieceFiles& files = pieceFiles();
  switch (which) {
    case kVorbis44: return files.vorbis44;
    case kWav44: return files.wav44;
    case kVorbis48: return files.vorbis48;
    default: return files.wav48;
  }
}
const char* kNames[] = {"ogg_44k1", "wav_44k1", "ogg_48k", "wav_48k"};

void loadBrindle(benchmark::State& state) {
  const std::string& path = fileFor(state.range(0));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) {
    Sound sound;
    if (!loadSoundFile(sound, path.c_str())) {
      state.SkipWithError("loadSoundFile failed");
      return;
    }
    benchmark::DoNotOptimize(sound.samples[2 * sound.frameCount - 1]);
  }
}

void loadSdlMixer(benchmark::State& state) {
  const std::string& path = fileFor(state.range(0));
  state.SetLabel(kNames[state.range(0)]);
  for (auto _ : state) {
    Mix_Chunk* chunk = Mix_LoadWAV(path.c_str());
    if (!chunk) {
      state.SkipWithError(Mix_GetError());
      return;
    }
    benchmark::DoNotOptimize(chunk->abuf[chunk->alen - 1]);
    Mix_FreeChunk(chunk);
  }
}

void loads(benchmark::internal::Benchmark* b) {
  b->Unit(benchmark::kMillisecond)->Iterations(3);
  for (int which = kVorbis44; which <= kWav48; ++which) b->Arg(which);
}
BENCHMARK(loadBrindle)->Apply(loads);
BENCHMARK(loadSdlMixer)->Apply(loads);

}  // namespace
}  // namespace brindle

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // SDL_mixer needs an open device to convert to; the dummy one, 48 kHz float stereo.
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  if (SDL_Init(SDL_INIT_AUDIO) != 0 ||
      Mix_OpenAudio(brindle::kAudioRate, AUDIO_F32SYS, 2, brindle::kAudioMaxBlockFrames) != 0) {
    std::fprintf(stderr, "SDL_mixer cannot open audio: %s\n", SDL_GetError());
    return 1;
  }
  Mix_Init(MIX_INIT_OGG);
  int frequency = 0, channels = 0;
  Uint16 format = 0;
  Mix_QuerySpec(&frequency, &format, &channels);
  std::printf("SDL_mixer %d.%d.%d opened %d Hz, format 0x%x, %d channels\n",
              SDL_MIXER_MAJOR_VERSION, SDL_MIXER_MINOR_VERSION, SDL_MIXER_PATCHLEVEL, frequency,
              format, channels);
  benchmark::RunSpecifiedBenchmarks();
  if (brindle::pieceFilesMade)
    for (const std::string& path : brindle::pieceFiles().all()) std::remove(path.c_str());
  Mix_CloseAudio();
  Mix_Quit();
  SDL_Quit();
  benchmark::Shutdown();
  return 0;
}
