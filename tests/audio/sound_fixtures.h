// Test fixtures for sound: WAV files built chunk by chunk in memory, sounds
// made from given stereo samples, and a fixture with the headless backend
// installed and the mixer reset.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "engine/audio/audio.h"
#include "platform/headless/headless_backend.h"

namespace brindle {

using Bytes = std::vector<uint8_t>;

inline void put16(Bytes& out, uint32_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}
inline void put32(Bytes& out, uint32_t value) {
  put16(out, value & 0xFFFF);
  put16(out, value >> 16);
}
inline void putFloat(Bytes& out, float value) {
  uint32_t bits;
  std::memcpy(&bits, &value, 4);
  put32(out, bits);
}

// One chunk: id, size, body and the pad byte after an odd body (unless
// `pad` is false).
inline Bytes chunk(const char* id, const Bytes& body, bool pad = true) {
  Bytes out(id, id + 4);
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  if (pad && (body.size() & 1)) out.push_back(0);
  return out;
}

// "RIFF", the size of what follows (or `riffSize` when given), "WAVE", chunks.
inline Bytes riff(const std::vector<Bytes>& chunks, int64_t riffSize = -1) {
  Bytes body{'W', 'A', 'V', 'E'};
  for (const Bytes& c : chunks) body.insert(body.end(), c.begin(), c.end());
  Bytes out{'R', 'I', 'F', 'F'};
  put32(out, static_cast<uint32_t>(riffSize >= 0 ? riffSize : static_cast<int64_t>(body.size())));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// A plain `fmt ` body (16 bytes).
inline Bytes fmtBody(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits) {
  Bytes out;
  put16(out, tag);
  put16(out, channels);
  put32(out, rate);
  put32(out, rate * channels * (bits / 8));
  put16(out, static_cast<uint16_t>(channels * (bits / 8)));
  put16(out, bits);
  return out;
}

// A WAVE_FORMAT_EXTENSIBLE `fmt ` body (40 bytes) for sub-format 1 or 3.
inline Bytes fmtExtensible(uint16_t subFormat, uint16_t channels, uint32_t rate, uint16_t bits,
                           uint16_t validBits, uint32_t mask) {
  Bytes out = fmtBody(0xFFFE, channels, rate, bits);
  put16(out, 22);
  put16(out, validBits);
  put32(out, mask);
  put16(out, subFormat);
  const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
  out.insert(out.end(), tail, tail + 14);
  return out;
}

// 32-bit float samples as a `data` body.
inline Bytes floatData(const std::vector<float>& samples) {
  Bytes out;
  for (float s : samples) putFloat(out, s);
  return out;
}

// A whole float WAV file: interleaved samples at `rate` with `channels`.
inline Bytes floatWav(const std::vector<float>& samples, uint16_t channels, uint32_t rate) {
  return riff({chunk("fmt ", fmtBody(3, channels, rate, 32)), chunk("data", floatData(samples))});
}

// Loads interleaved stereo samples at the output rate into `sound` (so they
// are kept bit for bit).
inline void makeSound(Sound& sound, const std::vector<float>& stereo) {
  const Bytes wav = floatWav(stereo, 2, kSoundRate);
  ASSERT_EQ(loadSoundMemory(sound, wav.data(), wav.size()), kTrue);
  ASSERT_EQ(sound.frameCount, static_cast<int64_t>(stereo.size() / 2));
}

// Distinct small samples: left (i + 1) / 1024, right -(i + 1) / 4096.
inline std::vector<float> rampSamples(int32_t frames) {
  std::vector<float> out;
  for (int32_t i = 0; i < frames; ++i) {
    out.push_back(static_cast<float>(i + 1) / 1024.0f);
    out.push_back(-static_cast<float>(i + 1) / 4096.0f);
  }
  return out;
}

// The headless backend installed, master volume 1, no voice left over.
class HeadlessSoundTest : public testing::Test {
 protected:
  void SetUp() override {
    setMasterVolume(1.0f);
    stopAllSounds();
  }
  std::vector<float> pull(int32_t frames) { return backend.pullAudio(frames); }

  HeadlessBackend backend;
  ScopedBackend scoped{backend};
};

}  // namespace brindle
