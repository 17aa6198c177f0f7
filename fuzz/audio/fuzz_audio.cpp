// Fuzz target: any bytes through loadSoundMemory, as given and wrapped in
// each format's first bytes (a RIFF header with the right size, "fLaC",
// "OggS") so that mutations reach every reader. A refused input must leave
// the sound as it was; a loaded one must be within bounds and, played on the
// headless backend, mix to samples within -1..1. WAV read from a FILE, as
// loadSoundFile reads it, must give what it gives from memory. The same
// bytes are streamed as Music: opened, played looping from loop points the
// input picks, sought, and pulled, to samples within -1..1.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/music.h"
#include "engine/audio/sound_decode.h"
#include "platform/headless/headless_backend.h"

namespace {

brindle::HeadlessBackend& backend() {
  static brindle::HeadlessBackend* headless = [] {
    auto* made = new brindle::HeadlessBackend;
    brindle::installBackend(made);
    return made;
  }();
  return *headless;
}

// A two-frame 8-bit mono WAV (0.5, -0.5): the sound a refusal must leave alone.
const uint8_t kKnownWav[] = {'R',  'I',  'F', 'F', 38,   0,    0, 0, 'W', 'A', 'V', 'E',
                             'f',  'm',  't', ' ', 16,   0,    0, 0, 1,   0,   1,   0,
                             0x80, 0xBB, 0,   0,   0x80, 0xBB, 0, 0, 1,   0,   8,   0,
                             'd',  'a',  't', 'a', 2,    0,    0, 0, 192, 64};

void loadKnown(brindle::Sound& sound) {
  if (!brindle::loadSoundMemory(sound, kKnownWav, sizeof kKnownWav)) std::abort();
}

// The WAV reader through a FILE (fmemopen) must agree with it in memory.
void compareWavSources(const uint8_t* bytes, size_t size) {
  if (size < 4 || std::memcmp(bytes, "RIFF", 4) != 0) return;
  brindle::ByteSource memory;
  memory.memory = bytes;
  memory.size = size;
  std::unique_ptr<brindle::FrameSink> fromMemory(new brindle::FrameSink);
  std::unique_ptr<brindle::FrameSink> fromFile(new brindle::FrameSink);
  const bool inMemory = brindle::decodeWav(memory, *fromMemory);
  FILE* file = fmemopen(const_cast<uint8_t*>(bytes), size, "rb");
  if (!file) return;
  brindle::ByteSource stream;
  stream.file = file;
  stream.size = size;
  const bool inFile = brindle::decodeWav(stream, *fromFile);
  std::fclose(file);
  if (inMemory != inFile) std::abort();
  const brindle::StereoBuffer& a = fromMemory->out;
  const brindle::StereoBuffer& b = fromFile->out;
  if (inMemory &&
      (a.frames != b.frames ||
       std::memcmp(a.data, b.data, static_cast<size_t>(a.frames) * 2 * sizeof(float)) != 0))
    std::abort();
}

void checkBlock(int32_t frames) {
  float block[2 * 1024];
  backend().pullAudio(block, frames);
  for (int32_t i = 0; i < 2 * frames; ++i)
    if (!(block[i] >= -1.0f && block[i] <= 1.0f)) std::abort();
}

// Streams the bytes: a few blocks from the start, across a loop seam and
// after a seek, all picked from the input's own bytes.
void stream(const uint8_t* bytes, size_t size) {
  brindle::Music music;
  if (!brindle::openMusicMemory(music, bytes, size)) return;
  const int64_t length = brindle::musicLength(music);
  if (length <= 0 || brindle::musicRate(music) <= 0) std::abort();
  const uint32_t pick = size >= 8 ? bytes[size - 1] | bytes[size - 2] << 8 : 0;
  const int64_t start = static_cast<int64_t>(pick) % length;
  brindle::setMusicLoop(music, start, length);
  if (!brindle::playMusic(music, 16.0f, brindle::kTrue)) return;
  checkBlock(1024);
  brindle::seekMusic(music, length - 1 - static_cast<int64_t>(pick) % length);
  checkBlock(777);
  checkBlock(1024);
  brindle::closeMusic(music);
  checkBlock(1);
}

void exercise(const uint8_t* bytes, size_t size) {
  compareWavSources(bytes, size);
  stream(bytes, size);
  static brindle::Sound kept;
  if (!kept.samples) loadKnown(kept);
  const float* before = kept.samples;
  if (!brindle::loadSoundMemory(kept, bytes, size)) {
    if (kept.samples != before || kept.frameCount != 2 || kept.samples[0] != 0.5f) std::abort();
    return;
  }
  if (kept.frameCount <= 0 || kept.frameCount > brindle::kMaxSoundFrames) std::abort();
  // Play it loud and check what the mixer makes of it, then restore.
  const int32_t voice = brindle::playSound(kept, 16.0f, 0.3f, brindle::kTrue);
  if (voice <= 0) std::abort();
  float block[2 * 256];
  backend().pullAudio(block, 256);
  for (float s : block)
    if (!(s >= -1.0f && s <= 1.0f)) std::abort();
  brindle::stopVoice(voice);
  backend().pullAudio(block, 1);
  loadKnown(kept);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  backend();
  exercise(data, size);
  if (size < 1) return 0;
  // Wrapped: byte 0 picks the format, the rest follows its first bytes.
  std::vector<uint8_t> wrapped;
  const uint8_t* rest = data + 1;
  const size_t restSize = size - 1;
  switch (data[0] % 3) {
    case 0: {
      const uint32_t riffSize = static_cast<uint32_t>(restSize + 4);
      wrapped = {'R',
                 'I',
                 'F',
                 'F',
                 static_cast<uint8_t>(riffSize),
                 static_cast<uint8_t>(riffSize >> 8),
                 static_cast<uint8_t>(riffSize >> 16),
                 static_cast<uint8_t>(riffSize >> 24),
                 'W',
                 'A',
                 'V',
                 'E'};
      break;
    }
    case 1: wrapped = {'f', 'L', 'a', 'C'}; break;
    default: wrapped = {'O', 'g', 'g', 'S'}; break;
  }
  wrapped.insert(wrapped.end(), rest, rest + restSize);
  exercise(wrapped.data(), wrapped.size());
  return 0;
}
