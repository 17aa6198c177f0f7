// WAV streamed: the loader's strict chunk walk, then the data a slice at a
// time through one buffer of kMusicChunkFrames frames.
#include <cstdio>
#include <memory>
#include <new>

#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

// The largest frame: eight 64-bit samples.
constexpr size_t kMaxWavFrameBytes = kMaxSourceChannels * 8;

struct WavMusic : MusicDecoder {
  MusicSource& source;
  WavFormat format{};
  size_t data = 0;
  int64_t next = 0;  // frame
  uint8_t scratch[kMusicChunkFrames * kMaxWavFrameBytes];

  explicit WavMusic(MusicSource& from) : source(from) {}

  int32_t read(float* stereo, int32_t frames) override {
    if (next + frames > length) frames = static_cast<int32_t>(length - next);
    if (frames <= 0) return 0;
    const size_t bytes = static_cast<size_t>(frames) * static_cast<size_t>(format.blockAlign);
    const uint8_t* at = viewBytes(
        source.bytes, data + static_cast<size_t>(next) * static_cast<size_t>(format.blockAlign),
        bytes, scratch);
    // The file shrank, or cannot be read any more.
    if (!at) {
      std::snprintf(problem, sizeof problem, "the WAV file cannot be read at frame %lld",
                    static_cast<long long>(next));
      return -1;
    }
    convertWavFrames(format, at, frames, stereo);
    next += frames;
    return frames;
  }

  bool seek(int64_t frame) override {
    next = frame;
    return true;
  }
};

}  // namespace

std::unique_ptr<MusicDecoder> openWavMusic(MusicSource& source, char* problem) {
  std::unique_ptr<WavMusic> wav(new (std::nothrow) WavMusic(source));
  if (!wav) {
    std::snprintf(problem, 160, "out of memory");
    return nullptr;
  }
  if (!readWavLayout(source.bytes, wav->format, wav->data, wav->length)) {
    std::snprintf(problem, 160, "WAV data that is damaged, cut short or not playable");
    return nullptr;
  }
  wav->rate = wav->format.rate;
  return wav;
}

}  // namespace brindle
