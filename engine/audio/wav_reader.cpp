// The WAV reader: a strict walk over the RIFF chunks, then PCM (unsigned
// 8-bit, signed 16/24/32-bit) or IEEE float (32/64-bit) frames, plain or
// WAVE_FORMAT_EXTENSIBLE, folded to stereo.
#include <climits>
#include <cstring>
#include <memory>
#include <new>

#include "engine/audio/sound_decode.h"

namespace brindle {

namespace {

// Frames read from a file at a time (at most 1 MiB of samples).
constexpr int64_t kWavSliceFrames = 4 * kSinkSliceFrames;

constexpr uint16_t kFormatPcm = 1;
constexpr uint16_t kFormatFloat = 3;
// With this tag the real sample format is the 16-bit code at the front of the sub-format GUID.
constexpr uint16_t kFormatExtensible = 0xFFFE;
// The sub-format GUID's tail shared by PCM and float (after its 16-bit code).
constexpr uint8_t kGuidTail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80,
                                   0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Little-endian, built byte by byte, so neither alignment nor the host's byte order matters: 0x44
// 0xAC reads as 0xAC44, or 44100.
uint16_t read16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | p[1] << 8); }
// Each byte is widened to unsigned before its shift; a top byte of 0x80 or more shifted by 24 as a
// plain int would reach the sign bit.
uint32_t read32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}

using SampleKind = WavSampleKind;

// Reads the `fmt ` chunk; false for anything not playable as it stands.
bool readFormat(const uint8_t* body, uint32_t size, WavFormat& format) {
  // size is the chunk's full size, while body need only hold its first 40 bytes, so nothing beyond
  // those may be read here.
  if (size < 16) return false;
  uint16_t tag = read16(body);
  const int32_t channels = read16(body + 2);
  const uint32_t rate = read32(body + 4);
  const int32_t blockAlign = read16(body + 12);
  const int32_t bits = read16(body + 14);
  uint32_t channelMask = 0;
  if (tag == kFormatExtensible) {
    // 16 bytes of basic fields, 2 for the extension's length and 22 of extension make 40.
    if (size < 40 || read16(body + 16) < 22) return false;
    const int32_t validBits = read16(body + 18);
    // Fewer valid bits than the container holds are fine: they sit at the top of the sample, so
    // reading the full container width still gives the right scale.
    if (validBits > bits) return false;
    channelMask = read32(body + 20);
    if (std::memcmp(body + 26, kGuidTail, sizeof kGuidTail) != 0) return false;
    tag = read16(body + 24);
  }
  if (channels < 1 || channels > kMaxSourceChannels) return false;
  // Compared as unsigned, so a rate above the int32_t range is refused here rather than turning
  // negative in the cast below.
  if (rate < static_cast<uint32_t>(kMinSourceRate) || rate > static_cast<uint32_t>(kMaxSourceRate))
    return false;
  if (tag == kFormatPcm) {
    switch (bits) {
      case 8: format.kind = SampleKind::kUnsigned8; break;
      case 16: format.kind = SampleKind::kSigned16; break;
      case 24: format.kind = SampleKind::kSigned24; break;
      case 32: format.kind = SampleKind::kSigned32; break;
      default: return false;
    }
  } else if (tag == kFormatFloat) {
    if (bits == 32)
      format.kind = SampleKind::kFloat32;
    else if (bits == 64)
      format.kind = SampleKind::kFloat64;
    else
      return false;
  } else {
    return false;
  }
  // Frames must be packed without gaps: 6 channels of 24 bits need 18 bytes. This also makes
  // blockAlign positive, which the later divisions by it rely on.
  if (blockAlign != channels * (bits / 8)) return false;

  // Speakers from the mask, lowest bit first; without one (or with too few
  // bits for the channels) the usual layout for the count.
  uint32_t positions[kMaxSourceChannels] = {};
  int32_t assigned = 0;
  // The shift past bit 31 leaves 0 and ends the loop. A mask of 0x33 with 4 channels gives 0x1,
  // 0x2, 0x10 and 0x20; surplus mask bits are ignored.
  for (uint32_t bit = 1; bit != 0 && assigned < channels; bit <<= 1)
    if (channelMask & bit) positions[assigned++] = bit;
  // A mask that names enough speakers but that makeFold rejects also falls back to the usual
  // layout.
  if (assigned < channels || !makeFold(format.fold, channels, positions)) {
    if (!makeWaveFold(format.fold, channels)) return false;
  }
  format.channels = channels;
  format.rate = static_cast<int32_t>(rate);
  format.blockAlign = blockAlign;
  return true;
}

// Integer samples are divided by half their range, so full negative scale is exactly -1. Only the
// float kinds pass through tameSample, since a file can store any bit pattern in them, NaN and
// infinity included.
inline float readSample(SampleKind kind, const uint8_t* p) {
  switch (kind) {
    case SampleKind::kUnsigned8:
      // Unsigned 8-bit audio has its silence at 128: 0 becomes -1 and 255 becomes 127/128.
      return static_cast<float>(static_cast<int32_t>(p[0]) - 128) * (1.0f / 128.0f);
    case SampleKind::kSigned16:
      return static_cast<float>(static_cast<int16_t>(read16(p))) * (1.0f / 32768.0f);
    case SampleKind::kSigned24: {
      int32_t value = p[0] | p[1] << 8 | p[2] << 16;
      // Extends the sign from bit 23: 0xFFFFFF becomes -1 and 0x800000 becomes -8388608.
      if (value & 0x800000) value -= 0x1000000;
      return static_cast<float>(value) * (1.0f / 8388608.0f);
    }
    case SampleKind::kSigned32:
      return static_cast<float>(static_cast<int32_t>(read32(p))) * (1.0f / 2147483648.0f);
    case SampleKind::kFloat32: {
      const uint32_t bits = read32(p);
      float value;
      std::memcpy(&value, &bits, sizeof value);
      return tameSample(value);
    }
    case SampleKind::kFloat64: {
      const uint64_t bits = static_cast<uint64_t>(read32(p)) | static_cast<uint64_t>(read32(p + 4))
                                                                   << 32;
      double value;
      std::memcpy(&value, &bits, sizeof value);
      return tameSample(static_cast<float>(value));
    }
  }
  return 0.0f;
}

// Frames of one sample kind to stereo; mono and stereo, the usual cases,
// without the general fold's loops (the same values).
template <SampleKind kKind>
void convertKind(const WavFormat& format, const uint8_t* data, int64_t frames, float* stereo) {
  const size_t sampleBytes = static_cast<size_t>(format.blockAlign / format.channels);
  const size_t frameBytes = static_cast<size_t>(format.blockAlign);
  if (format.channels == 1) {
    for (int64_t f = 0; f < frames; ++f)
      stereo[2 * f] = stereo[2 * f + 1] =
          readSample(kKind, data + static_cast<size_t>(f) * frameBytes);
    return;
  }
  // Two channels may still carry other speakers from the mask, so samples are copied straight
  // across only when the fold takes left from channel 0 and right from channel 1.
  if (format.channels == 2 && format.fold.left.fullCount == 1 && format.fold.left.halfCount == 0 &&
      format.fold.right.halfCount == 0 && format.fold.left.full[0] == 0 &&
      format.fold.right.full[0] == 1) {
    // The samples are already interleaved as the output wants them, so this counts samples, two
    // per frame.
    for (int64_t f = 0; f < frames * 2; ++f)
      stereo[f] = readSample(kKind, data + static_cast<size_t>(f) * sampleBytes);
    return;
  }
  float frame[kMaxSourceChannels];
  for (int64_t f = 0; f < frames; ++f) {
    const uint8_t* p = data + static_cast<size_t>(f) * frameBytes;
    for (int32_t c = 0; c < format.channels; ++c) frame[c] = readSample(kKind, p + c * sampleBytes);
    foldFrame(format.fold, frame, stereo + 2 * f);
  }
}

}  // namespace

void convertWavFrames(const WavFormat& format, const uint8_t* data, int64_t frames, float* stereo) {
  // The kind is chosen once per call and becomes a template argument, which spares the inner loops
  // a choice for every sample.
  switch (format.kind) {
    case SampleKind::kUnsigned8:
      return convertKind<SampleKind::kUnsigned8>(format, data, frames, stereo);
    case SampleKind::kSigned16:
      return convertKind<SampleKind::kSigned16>(format, data, frames, stereo);
    case SampleKind::kSigned24:
      return convertKind<SampleKind::kSigned24>(format, data, frames, stereo);
    case SampleKind::kSigned32:
      return convertKind<SampleKind::kSigned32>(format, data, frames, stereo);
    case SampleKind::kFloat32:
      return convertKind<SampleKind::kFloat32>(format, data, frames, stereo);
    case SampleKind::kFloat64:
      return convertKind<SampleKind::kFloat64>(format, data, frames, stereo);
  }
}

// Returns count bytes starting at the given offset, or null when they are out of range or cannot
// be read in full. Memory is pointed into directly and scratch stays unused; file data lands in
// scratch, so that view lasts only until scratch is used again.
const uint8_t* viewBytes(const ByteSource& source, size_t at, size_t count, uint8_t* scratch) {
  // Testing the offset first keeps the subtraction from wrapping.
  if (at > source.size || count > source.size - at) return nullptr;
  if (source.memory) return source.memory + at;
  // fseek takes a long, which is 32 bits on some platforms, so a larger offset is refused rather
  // than cut short.
  if (at > static_cast<size_t>(LONG_MAX) ||
      std::fseek(source.file, static_cast<long>(at), SEEK_SET) != 0 ||
      std::fread(scratch, 1, count, source.file) != count)
    return nullptr;
  return scratch;
}

// Finds the samples without reading them: data receives their byte offset in the source and frames
// the number of whole frames.
bool readWavLayout(const ByteSource& source, WavFormat& format, size_t& data, int64_t& frames) {
  uint8_t header[40];
  const size_t size = source.size;
  const uint8_t* riff = viewBytes(source, 0, 12, header);
  if (!riff || std::memcmp(riff, "RIFF", 4) != 0 || std::memcmp(riff + 8, "WAVE", 4) != 0)
    return false;
  // Done in 64 bits, since a stored size near the 32-bit limit would wrap when 8 is added.
  const uint64_t riffEnd = 8 + static_cast<uint64_t>(read32(riff + 4));
  // One byte past the file is allowed only for a final pad byte left out.
  if (riffEnd < 12 || riffEnd > static_cast<uint64_t>(size) + 1) return false;
  // Bytes after the RIFF chunk are ignored. In a 1000-byte file with a stored size of 993, riffEnd
  // is 1001 and the walk stops at 1000.
  const size_t end = riffEnd > size ? size : static_cast<size_t>(riffEnd);

  format = WavFormat{};
  bool haveFormat = false, haveData = false, padMissing = false;
  size_t dataSize = 0;
  data = 0;
  size_t at = 12;
  while (at < end) {
    if (end - at < 8) return false;
    const uint8_t* chunk = viewBytes(source, at, 8, header);
    if (!chunk) return false;
    char id[4];
    // The id is copied because the format chunk is read into the same header buffer, which would
    // overwrite it when the source is a file.
    std::memcpy(id, chunk, 4);
    const uint32_t chunkSize = read32(chunk + 4);
    const size_t body = at + 8;
    if (chunkSize > end - body) return false;  // Truncated, or lying about its size.
    size_t next = body + chunkSize;
    // Chunks start on even offsets, and the pad byte is not part of the stored size: a 5-byte body
    // at 20 ends at 25 and the next chunk starts at 26. A body that ends exactly at the end has no
    // pad byte to skip.
    if (chunkSize & 1) {
      if (next == end)
        padMissing = true;
      else
        next += 1;
    }
    if (std::memcmp(id, "fmt ", 4) == 0) {
      // The format must appear once and before the samples. Chunks with other ids are stepped
      // over.
      if (haveFormat || haveData) return false;
      // The format needs at most its first 40 bytes.
      const uint8_t* fmt = viewBytes(source, body, chunkSize < 40 ? chunkSize : 40, header);
      if (!fmt || !readFormat(fmt, chunkSize, format)) return false;
      haveFormat = true;
    } else if (std::memcmp(id, "data", 4) == 0) {
      if (haveData || !haveFormat) return false;
      haveData = true;
      data = body;
      dataSize = chunkSize;
    }
    at = next;
  }
  // padMissing can be set only by the chunk that ends the walk, so the byte past the file is
  // accepted only when that last chunk has an odd size.
  if (riffEnd > size && !padMissing) return false;
  if (!haveData) return false;

  // A partial last frame is dropped; no whole frame at all is refused.
  frames = static_cast<int64_t>(dataSize / static_cast<size_t>(format.blockAlign));
  return frames > 0;
}

// Frames go into the sink as they are converted, so a failure partway can leave some of them
// already added.
bool decodeWav(const ByteSource& source, FrameSink& sink) {
  WavFormat format;
  size_t data = 0;
  int64_t frames = 0;
  if (!readWavLayout(source, format, data, frames)) return false;
  if (!startFrames(sink, format.rate, frames)) return false;
  // From memory in one go; from a file a slice at a time through one buffer.
  const int64_t slice = source.memory ? frames : kWavSliceFrames;
  std::unique_ptr<uint8_t[]> scratch;
  if (!source.memory) {
    scratch.reset(new (std::nothrow)
                      uint8_t[static_cast<size_t>(slice) * static_cast<size_t>(format.blockAlign)]);
    if (!scratch) return false;
  }
  for (int64_t done = 0; done < frames; done += slice) {
    // The last slice takes what is left. A file ten sink slices long is read as 4, 4 and 2 of
    // them, because a file slice is four sink slices.
    const int64_t count = frames - done < slice ? frames - done : slice;
    const size_t offset = static_cast<size_t>(done) * static_cast<size_t>(format.blockAlign);
    const uint8_t* bytes = viewBytes(
        source, data + offset, static_cast<size_t>(count) * static_cast<size_t>(format.blockAlign),
        scratch.get());
    if (!bytes) return false;
    // Into the sink a slice of its size at a time.
    for (int64_t f = 0; f < count; f += kSinkSliceFrames) {
      // The sink takes at most kSinkSliceFrames at once, so a larger slice is split again. Room is
      // requested, filled and then added with the same count each time.
      const int32_t part =
          static_cast<int32_t>(count - f < kSinkSliceFrames ? count - f : kSinkSliceFrames);
      float* room = frameRoom(sink, part);
      if (!room) return false;
      convertWavFrames(format,
                       bytes + static_cast<size_t>(f) * static_cast<size_t>(format.blockAlign),
                       part, room);
      if (!addFrames(sink, part)) return false;
    }
  }
  if (!finishFrames(sink)) return false;
  return true;
}

}  // namespace brindle
