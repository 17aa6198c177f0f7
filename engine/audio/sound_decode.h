// Internal to the sound loader: the growing stereo buffer, the fold from any
// speaker layout to stereo, the bytes a reader reads, the sink that takes
// decoded frames (resampling them on the way), and the decoders themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "engine/audio/audio.h"

namespace brindle {

// Stereo frames in one malloc'd block that grows as a decoder appends, never
// past `limit` (at most kMaxSoundFrames). Frees its block unless it was taken.
struct StereoBuffer {
  float* data = nullptr;
  int64_t frames = 0;
  int64_t capacity = 0;
  int64_t limit = kMaxSoundFrames;
  // Set once a failure here has left its own reason in lastError().
  bool reasonGiven = false;

  StereoBuffer() = default;
  ~StereoBuffer();
  StereoBuffer(const StereoBuffer&) = delete;
  StereoBuffer& operator=(const StereoBuffer&) = delete;
};
// Makes room for `more` frames beyond those held; false (with a reason) when
// that would pass the buffer's limit or memory runs out.
bool reserveFrames(StereoBuffer& buffer, int64_t more);
// Hands the block to the caller and leaves the buffer empty.
float* takeSamples(StereoBuffer& buffer);

// Speaker positions, as the bits of a WAVE_FORMAT_EXTENSIBLE channel mask.
enum Speaker : uint32_t {
  kFrontLeft = 0x1,
  kFrontRight = 0x2,
  kFrontCenter = 0x4,
  kLowFrequency = 0x8,
  kBackLeft = 0x10,
  kBackRight = 0x20,
  kFrontLeftOfCenter = 0x40,
  kFrontRightOfCenter = 0x80,
  kBackCenter = 0x100,
  kSideLeft = 0x200,
  kSideRight = 0x400,
  kTopCenter = 0x800,
  kTopFrontLeft = 0x1000,
  kTopFrontCenter = 0x2000,
  kTopFrontRight = 0x4000,
  kTopBackLeft = 0x8000,
  kTopBackCenter = 0x10000,
  kTopBackRight = 0x20000,
};
constexpr int32_t kMaxSourceChannels = 8;
// 1/sqrt(2) as the fold's rule writes it.
constexpr float kFoldHalf = 0.7071f;

// How one frame of up to eight channels becomes stereo. Each side is
// (its full-weight channels + kFoldHalf x its half-weight channels) / the sum
// of those weights; mono goes to both sides at gain 1, the low-frequency
// channel is dropped. 5.1 gives L = (FL + 0.7071 (FC + BL)) / 2.4142.
struct ChannelFold {
  int32_t channels = 0;
  bool mono = false;
  struct Side {
    int32_t full[kMaxSourceChannels];
    int32_t fullCount;
    int32_t half[kMaxSourceChannels];
    int32_t halfCount;
    float divisor;
  } left{}, right{};
};
// The fold for `channels` channels at the speaker positions given (one
// Speaker bit each, 0 for none); false when a side would hear nothing.
bool makeFold(ChannelFold& fold, int32_t channels, const uint32_t* positions);
// The fold for the usual layout of `channels` channels in WAV and FLAC order
// (FL FR FC LFE BL BR SL SR, 3: FL FR FC, 4: FL FR BL BR, 5: FL FR FC BL BR,
// 7: FL FR FC LFE BC SL SR).
bool makeWaveFold(ChannelFold& fold, int32_t channels);
// One frame of `fold.channels` samples to a left and a right sample.
inline void foldFrame(const ChannelFold& fold, const float* in, float* out) {
  if (fold.mono) {
    out[0] = out[1] = in[0];
    return;
  }
  const ChannelFold::Side* sides[2] = {&fold.left, &fold.right};
  for (int32_t s = 0; s < 2; ++s) {
    const ChannelFold::Side& side = *sides[s];
    float full = 0.0f;
    for (int32_t i = 0; i < side.fullCount; ++i) full += in[side.full[i]];
    if (side.halfCount == 0) {
      out[s] = side.divisor == 1.0f ? full : full / side.divisor;
      continue;
    }
    float half = 0.0f;
    for (int32_t i = 0; i < side.halfCount; ++i) half += in[side.half[i]];
    out[s] = (full + kFoldHalf * half) / side.divisor;
  }
}
// A decoded float as the mixer may take it: NaN becomes 0, infinities 1 or
// -1; every finite value stays as it is.
inline float tameSample(float value) {
  if (value != value) return 0.0f;
  if (value > std::numeric_limits<float>::max()) return 1.0f;
  if (value < -std::numeric_limits<float>::max()) return -1.0f;
  return value;
}

// Lowest and highest source rate accepted.
constexpr int32_t kMinSourceRate = 1000;
constexpr int32_t kMaxSourceRate = 768000;

// A sound's bytes as the WAV reader takes them: all in memory, or a file
// read a piece at a time (so a long file is never held twice).
struct ByteSource {
  const uint8_t* memory = nullptr;  // the whole input, when it is in memory
  std::FILE* file = nullptr;        // otherwise, positioned anywhere
  size_t size = 0;
};
// The `count` bytes at `at` (at + count <= size): a pointer into memory, or
// into `scratch` (room for `count`) after reading them from the file; null
// when the file cannot give them.
const uint8_t* viewBytes(const ByteSource& source, size_t at, size_t count, uint8_t* scratch);

// A libsoxr resampler (a soxr_t) of stereo float frames from `rate` to
// kSoundRate at the quality every sound is resampled with; null on failure.
void* makeResampler(int32_t rate);

// Where a decoder puts its stereo frames (frame_sink.cpp): at the output rate
// straight into `out`, from any other rate through libsoxr in slices.
constexpr int32_t kSinkSliceFrames = 4096;
struct FrameSink {
  StereoBuffer out;           // at kSoundRate
  int32_t rate = 0;           // the source's; 0 until started
  void* resampler = nullptr;  // a soxr_t while resampling
  float staging[2 * kSinkSliceFrames];

  FrameSink() = default;
  ~FrameSink();
  FrameSink(const FrameSink&) = delete;
  FrameSink& operator=(const FrameSink&) = delete;
};
// Starts the sink (once) for frames at `rate`; `expectedFrames` (0: not
// known) reserves the room they will take. False for a rate out of range,
// or a length past kMaxSoundFrames once at the output rate.
bool startFrames(FrameSink& sink, int32_t rate, int64_t expectedFrames);
// Whether `frames` frames at `rate` fit the sink's limit once at the output
// rate; false with a reason when they do not. Reserves nothing: a
// compressed file's own count is checked before decoding, not trusted with
// an allocation.
bool lengthFits(FrameSink& sink, int32_t rate, uint64_t frames);
// Room for `count` (1..kSinkSliceFrames) stereo frames, handed over by
// addFrames(sink, count) once written; null when they cannot fit.
float* frameRoom(FrameSink& sink, int32_t count);
bool addFrames(FrameSink& sink, int32_t count);
// Takes the resampler's last frames; false when no frame came out at all.
bool finishFrames(FrameSink& sink);

// A WAV file's sample format, as the reader walks its chunks to it.
enum class WavSampleKind { kUnsigned8, kSigned16, kSigned24, kSigned32, kFloat32, kFloat64 };
struct WavFormat {
  WavSampleKind kind;
  int32_t channels;
  int32_t rate;
  int32_t blockAlign;
  ChannelFold fold;
};
// Walks the RIFF chunks strictly: the format, the data's offset and its
// whole frames. False for anything not a playable WAV with a frame.
bool readWavLayout(const ByteSource& source, WavFormat& format, size_t& dataOffset,
                   int64_t& frames);
// `frames` frames of the data to stereo.
void convertWavFrames(const WavFormat& format, const uint8_t* data, int64_t frames, float* stereo);

// The decoders, into a sink they start. False for anything but a whole,
// well-formed stream.
bool decodeWav(const ByteSource& source, FrameSink& sink);
bool decodeVorbis(const uint8_t* bytes, size_t size, FrameSink& sink);
bool decodeFlac(const uint8_t* bytes, size_t size, FrameSink& sink);

}  // namespace brindle
