// The sound script's sounds, made from whole numbers only (a triangle wave,
// a ramp, a linear congruential noise), so that both builds make the very
// same bytes without their maths libraries.
#include "tests/web/sound_script.h"

#include <cstring>
#include <vector>

#include "engine/audio/audio.h"
#include "engine/audio/music.h"

namespace brindle {

namespace {

struct WavShape {
  int32_t channels;
  int32_t bitsPerSample;  // 8 (unsigned), 16 or 32 (float)
};

void put(std::vector<uint8_t>& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// A WAV file of `frames` frames at the output rate; `sample(frame, channel)`
// gives each sample in -32768..32767.
template <typename Sample>
std::vector<uint8_t> makeWav(WavShape shape, int32_t frames, Sample sample) {
  const uint32_t bytesPerSample = static_cast<uint32_t>(shape.bitsPerSample / 8);
  const uint32_t data = static_cast<uint32_t>(frames) * shape.channels * bytesPerSample;
  std::vector<uint8_t> out;
  out.insert(out.end(), {'R', 'I', 'F', 'F'});
  put(out, 36 + data, 4);
  out.insert(out.end(), {'W', 'A', 'V', 'E', 'f', 'm', 't', ' '});
  put(out, 16, 4);
  put(out, shape.bitsPerSample == 32 ? 3 : 1, 2);  // float or integer samples
  put(out, static_cast<uint32_t>(shape.channels), 2);
  put(out, kSoundRate, 4);
  put(out, kSoundRate * shape.channels * bytesPerSample, 4);
  put(out, shape.channels * bytesPerSample, 2);
  put(out, static_cast<uint32_t>(shape.bitsPerSample), 2);
  out.insert(out.end(), {'d', 'a', 't', 'a'});
  put(out, data, 4);
  for (int32_t f = 0; f < frames; ++f) {
    for (int32_t c = 0; c < shape.channels; ++c) {
      const int32_t value = sample(f, c);
      if (shape.bitsPerSample == 8) {
        put(out, static_cast<uint32_t>((value >> 8) + 128), 1);
      } else if (shape.bitsPerSample == 16) {
        put(out, static_cast<uint32_t>(value) & 0xFFFF, 2);
      } else {
        const float asFloat = static_cast<float>(value) / 32768.0f;
        uint32_t bits;
        std::memcpy(&bits, &asFloat, 4);
        put(out, bits, 4);
      }
    }
  }
  return out;
}

int32_t triangle(int32_t frame, int32_t period, int32_t height) {
  const int32_t at = frame % period;
  const int32_t half = period / 2;
  return (at < half ? at : period - at) * 2 * height / half - height;
}

struct Script {
  Sound tone, chirp, noise;
  std::vector<uint8_t> tuneBytes;
  Music tune;
  int32_t noiseVoice = 0;
};

Script& script() {
  static Script* s = new Script;  // heard until the program ends
  return *s;
}

}  // namespace

bool startSoundScript() {
  Script& s = script();
  // A tone of 0.3 s, mono 16-bit; a 50 ms stereo chirp in floats; a 0.1 s
  // loop of 8-bit noise; 1.5 s of music, 16-bit stereo.
  const std::vector<uint8_t> tone =
      makeWav({1, 16}, 14400, [](int32_t f, int32_t) { return triangle(f, 109, 20000); });
  const std::vector<uint8_t> chirp = makeWav({2, 32}, 2400, [](int32_t f, int32_t c) {
    return triangle(f, 20 + f / 60 + c * 7, 30000 - f * 10);
  });
  uint32_t seed = 12345;
  const std::vector<uint8_t> noise = makeWav({1, 8}, 4800, [&seed](int32_t, int32_t) {
    seed = seed * 1103515245u + 12345u;
    return static_cast<int32_t>((seed >> 16) & 0xFFFF) - 32768;
  });
  s.tuneBytes = makeWav({2, 16}, 72000, [](int32_t f, int32_t c) {
    return triangle(f, c ? 240 : 181, 12000) + ((f / 4800) % 2 ? 3000 : -3000);
  });
  if (!loadSoundMemory(s.tone, tone.data(), tone.size()) ||
      !loadSoundMemory(s.chirp, chirp.data(), chirp.size()) ||
      !loadSoundMemory(s.noise, noise.data(), noise.size()) ||
      !openMusicMemory(s.tune, s.tuneBytes.data(), s.tuneBytes.size()))
    return false;
  setMasterVolume(0.8f);
  playSound(s.tone, 0.7f, -0.5f, kFalse);
  s.noiseVoice = playSound(s.noise, 0.3f, 0.8f, kTrue);
  setMusicLoop(s.tune, 4800, 40000);
  playMusic(s.tune, 0.5f, kTrue);
  return true;
}

void soundScriptAfterBuffer(int32_t buffer) {
  Script& s = script();
  switch (buffer) {
    case 3: playSound(s.chirp, 1.0f, 0.0f, kFalse); break;
    case 7:
      setVoicePan(s.noiseVoice, -0.2f);
      setVoiceVolume(s.noiseVoice, 0.6f);
      break;
    case 12: pauseMusic(s.tune); break;
    case 15: resumeMusic(s.tune); break;
    case 20: stopVoice(s.noiseVoice); break;
    case 25: seekMusic(s.tune, 12345); break;
    case 30: setMasterVolume(1.2f); break;
    case 33: playSound(s.tone, 0.4f, 0.3f, kFalse); break;
    default: break;
  }
}

}  // namespace brindle
