// The Ogg Vorbis reader: a check that the Ogg pages are whole, then
// libvorbisfile over the bytes in memory, every logical stream of the file in
// turn, folded to stereo from Vorbis's channel order.
#include <vorbis/vorbisfile.h>

#include <cstring>

#include "engine/audio/sound_decode.h"

namespace brindle {

namespace {

struct MemoryFile {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};

size_t readMemory(void* into, size_t itemSize, size_t count, void* source) {
  MemoryFile& file = *static_cast<MemoryFile*>(source);
  if (itemSize == 0) return 0;
  const size_t items = (file.size - file.at) / itemSize;
  if (count > items) count = items;
  std::memcpy(into, file.bytes + file.at, count * itemSize);
  file.at += count * itemSize;
  return count;
}

int seekMemory(void* source, ogg_int64_t offset, int whence) {
  MemoryFile& file = *static_cast<MemoryFile*>(source);
  ogg_int64_t base = 0;
  if (whence == SEEK_CUR)
    base = static_cast<ogg_int64_t>(file.at);
  else if (whence == SEEK_END)
    base = static_cast<ogg_int64_t>(file.size);
  else if (whence != SEEK_SET)
    return -1;
  if (offset < -base || offset > static_cast<ogg_int64_t>(file.size) - base) return -1;
  file.at = static_cast<size_t>(base + offset);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// Vorbis's channel order (its specification's mapping 0) as speaker positions.
bool makeVorbisFold(ChannelFold& fold, int32_t channels) {
  static const uint32_t layouts[kMaxSourceChannels][kMaxSourceChannels] = {
      {kFrontCenter},
      {kFrontLeft, kFrontRight},
      {kFrontLeft, kFrontCenter, kFrontRight},
      {kFrontLeft, kFrontRight, kBackLeft, kBackRight},
      {kFrontLeft, kFrontCenter, kFrontRight, kBackLeft, kBackRight},
      {kFrontLeft, kFrontCenter, kFrontRight, kBackLeft, kBackRight, kLowFrequency},
      {kFrontLeft, kFrontCenter, kFrontRight, kSideLeft, kSideRight, kBackCenter, kLowFrequency},
      {kFrontLeft, kFrontCenter, kFrontRight, kSideLeft, kSideRight, kBackLeft, kBackRight,
       kLowFrequency},
  };
  if (channels < 1 || channels > kMaxSourceChannels) return false;
  return makeFold(fold, channels, layouts[channels - 1]);
}

// The Ogg pages must tile the whole input, each complete, the last one
// ending a stream: vorbisfile alone would play a cut file up to the cut.
bool wholeOggPages(const uint8_t* bytes, size_t size) {
  size_t at = 0;
  bool lastEndsStream = false;
  while (at < size) {
    if (size - at < 27 || std::memcmp(bytes + at, "OggS", 4) != 0 || bytes[at + 4] != 0)
      return false;
    const size_t segments = bytes[at + 26];
    if (size - at - 27 < segments) return false;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
    const size_t page = 27 + segments + body;
    if (size - at < page) return false;
    lastEndsStream = (bytes[at + 5] & 0x04) != 0;
    at += page;
  }
  return lastEndsStream;
}

struct VorbisFile {
  OggVorbis_File file;
  bool open = false;
  ~VorbisFile() {
    if (open) ov_clear(&file);
  }
};

}  // namespace

bool decodeVorbis(const uint8_t* bytes, size_t size, FrameSink& sink) {
  if (!wholeOggPages(bytes, size)) return false;
  MemoryFile memory{bytes, size, 0};
  const ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
  VorbisFile vorbis;
  if (ov_open_callbacks(&memory, &vorbis.file, nullptr, 0, callbacks) != 0) return false;
  vorbis.open = true;
  // With chained streams, vorbisfile (1.3.7) is left positioned past the
  // first one after opening; go back to the very start.
  if (ov_streams(&vorbis.file) > 1 && ov_raw_seek(&vorbis.file, 0) != 0) return false;
  const vorbis_info* info = ov_info(&vorbis.file, -1);
  if (!info || info->rate < kMinSourceRate || info->rate > kMaxSourceRate) return false;
  const int32_t channels = info->channels;
  const long streamRate = info->rate;
  ChannelFold fold;
  if (!makeVorbisFold(fold, channels)) return false;

  // The last granule tells the length before anything is decoded.
  const ogg_int64_t total = ov_pcm_total(&vorbis.file, -1);
  if (total > 0 && !lengthFits(sink, static_cast<int32_t>(streamRate), static_cast<uint64_t>(total)))
    return false;
  if (!startFrames(sink, static_cast<int32_t>(streamRate), 0)) return false;
  int section = 0;
  float frame[kMaxSourceChannels];
  for (;;) {
    float** pcm = nullptr;
    const long got = ov_read_float(&vorbis.file, &pcm, kSinkSliceFrames, &section);
    if (got == 0) break;
    if (got < 0 || got > kSinkSliceFrames) return false;  // A hole or a broken link.
    // Chained streams must keep the first one's format.
    const vorbis_info* now = ov_info(&vorbis.file, section);
    if (!now || now->channels != channels || now->rate != streamRate) return false;
    float* stereo = frameRoom(sink, static_cast<int32_t>(got));
    if (!stereo) return false;
    for (long i = 0; i < got; ++i) {
      for (int32_t c = 0; c < channels; ++c) frame[c] = tameSample(pcm[c][i]);
      foldFrame(fold, frame, stereo + 2 * i);
    }
    if (!addFrames(sink, static_cast<int32_t>(got))) return false;
  }
  if (!finishFrames(sink)) return false;
  return true;
}

}  // namespace brindle
