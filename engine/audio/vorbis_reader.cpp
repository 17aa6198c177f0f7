// The Ogg Vorbis reader: a check that the Ogg pages are whole, then
// libvorbisfile over the bytes in memory, every logical stream of the file in
// turn, folded to stereo from Vorbis's channel order.
#include <vorbis/vorbisfile.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <new>

#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

// Decodes Ogg Vorbis in two ways that share one fold table and one owner for the library handle.
// decodeVorbis pulls a whole file from memory through the MemoryFile callbacks and pushes stereo
// into a FrameSink; openVorbisMusic returns a decoder that draws on its MusicSource only as read
// and seek are called. Both look at the page structure before vorbisfile opens the data, and both
// stop when a chained stream changes the channel count or rate. MemoryFile keeps at between 0 and
// size, and the subtractions in its callbacks depend on that.
struct MemoryFile {
  const uint8_t* bytes;
  size_t size;
  size_t at;
};

// Follows fread: whole items only, and the count of items as the result. With 10 bytes left, an
// item size of 4 and a count of 5, it copies 2 items and leaves the last 2 bytes unread. Dividing
// the remainder, rather than multiplying the request, keeps a huge count from overflowing.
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
  // The offset is tested against both ends before it is added, so the sum cannot overflow. At
  // position 40 of 100, SEEK_CUR accepts -40 to 60; landing exactly on the end is allowed, and the
  // next read then returns 0.
  if (offset < -base || offset > static_cast<ogg_int64_t>(file.size) - base) return -1;
  file.at = static_cast<size_t>(base + offset);
  return 0;
}

long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryFile*>(source)->at); }

// Vorbis's channel order (its specification's mapping 0) as speaker positions.
bool makeVorbisFold(ChannelFold& fold, int32_t channels) {
  // Row n - 1 names the speakers of an n-channel stream. The order matters: with three channels
  // the centre comes second, not third as in a WAV file.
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
    // The length test must come first, since it keeps the signature, version and segment count
    // reads inside the input. 27 bytes is the fixed part of a page header.
    if (size - at < 27 || std::memcmp(bytes + at, "OggS", 4) != 0 || bytes[at + 4] != 0)
      return false;
    const size_t segments = bytes[at + 26];
    if (size - at - 27 < segments) return false;
    size_t body = 0;
    // The body length is the sum of the segment table. Three entries of 255, 255 and 10 give a
    // body of 520 and a page of 27 + 3 + 520 = 550 bytes.
    for (size_t i = 0; i < segments; ++i) body += bytes[at + 27 + i];
    const size_t page = 27 + segments + body;
    if (size - at < page) return false;
    // Overwritten by each page, so the result speaks for the last one. Empty input has no page and
    // is refused.
    lastEndsStream = (bytes[at + 5] & 0x04) != 0;
    at += page;
  }
  return lastEndsStream;
}

// The handle stays uninitialised until ov_open_callbacks succeeds, so open must be set only then;
// otherwise the destructor would clear garbage.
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
  // The null close callback leaves the bytes with the caller. vorbisfile keeps the pointer to
  // memory, which is declared before vorbis and so is destroyed after it.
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
  // The total covers all chained streams. Zero or a negative error code skips this early check
  // instead of refusing the file.
  if (total > 0 &&
      !lengthFits(sink, static_cast<int32_t>(streamRate), static_cast<uint64_t>(total)))
    return false;
  if (!startFrames(sink, static_cast<int32_t>(streamRate), 0)) return false;
  int section = 0;
  float frame[kMaxSourceChannels];
  for (;;) {
    float** pcm = nullptr;
    // Often returns fewer frames than asked for. pcm points at the library's own buffers, one
    // array per channel, good only until the next call; section receives the index of the chained
    // stream.
    const long got = ov_read_float(&vorbis.file, &pcm, kSinkSliceFrames, &section);
    if (got == 0) break;
    if (got < 0 || got > kSinkSliceFrames) return false;  // A hole or a broken link.
    // Chained streams must keep the first one's format.
    const vorbis_info* now = ov_info(&vorbis.file, section);
    if (!now || now->channels != channels || now->rate != streamRate) return false;
    float* stereo = frameRoom(sink, static_cast<int32_t>(got));
    if (!stereo) return false;
    for (long i = 0; i < got; ++i) {
      // Gathers one frame across the channel arrays, in the Vorbis order the fold was built for.
      for (int32_t c = 0; c < channels; ++c) frame[c] = tameSample(pcm[c][i]);
      foldFrame(fold, frame, stereo + 2 * i);
    }
    if (!addFrames(sink, static_cast<int32_t>(got))) return false;
  }
  if (!finishFrames(sink)) return false;
  return true;
}

namespace {

// The byte count from readSource is turned back into items. vorbisfile reads with an item size of
// 1, so the division loses nothing.
size_t readMusicSource(void* into, size_t itemSize, size_t count, void* source) {
  if (itemSize == 0) return 0;
  return readSource(*static_cast<MusicSource*>(source), into, itemSize * count) / itemSize;
}

// If seeking fails while the file is being opened, vorbisfile treats it as unseekable and reports
// no total, which openVorbisMusic then refuses.
int seekMusicSource(void* source, ogg_int64_t offset, int whence) {
  return seekSource(*static_cast<MusicSource*>(source), offset, whence) ? 0 : -1;
}

long tellMusicSource(void* source) {
  return static_cast<long>(static_cast<MusicSource*>(source)->at);
}

// Whether the data ends with a whole page that ends a stream: a file cut
// before it was opened is refused then, not found out while it plays.
bool endsWithLastPage(MusicSource& source) {
  // A page is at most 27 + 255 + 255 x 255 bytes.
  constexpr size_t kMaxPage = 27 + 255 + 255 * 255;
  const size_t size = source.bytes.size;
  // The last 65307 bytes are enough to hold any last page whole, so a long file need not be read
  // through as wholeOggPages does.
  const size_t tail = size < kMaxPage ? size : kMaxPage;
  std::unique_ptr<uint8_t[]> bytes(new (std::nothrow) uint8_t[tail]);
  if (!bytes || !seekSource(source, static_cast<int64_t>(size - tail), SEEK_SET) ||
      readSource(source, bytes.get(), tail) != tail)
    return false;
  // The decrement in the condition makes the first candidate tail - 27, the last place a header
  // fits: a tail of 100 starts at 74 and tests 73 first. With fewer than 27 bytes the body never
  // runs.
  for (size_t at = tail >= 27 ? tail - 27 + 1 : 0; at-- > 0;) {
    const uint8_t* page = bytes.get() + at;
    if (std::memcmp(page, "OggS", 4) != 0 || page[4] != 0 || tail - at < 27) continue;
    const size_t segments = page[26];
    if (tail - at - 27 < segments) continue;
    size_t body = 0;
    for (size_t i = 0; i < segments; ++i) body += page[27 + i];
    // The signature can turn up by chance inside packet data, so a candidate counts only when its
    // computed length ends exactly at the end of the data.
    if (27 + segments + body == tail - at) return (page[5] & 0x04) != 0;
  }
  return false;
}

// The vorbisfile handle holds a pointer to the MusicSource, so the source must outlive this
// object.
struct VorbisMusic : MusicDecoder {
  VorbisFile vorbis;
  ChannelFold fold;
  int32_t channels = 0;

  // Returns the frames written, which may be fewer than asked for, 0 at the end, or -1 with
  // problem filled in.
  int32_t read(float* stereo, int32_t frames) override {
    float** pcm = nullptr;
    int section = 0;
    const long got = ov_read_float(&vorbis.file, &pcm, frames, &section);
    if (got == 0) return 0;
    if (got < 0 || got > frames) {
      std::snprintf(problem, sizeof problem, "a damaged or missing Ogg page");
      return -1;
    }
    const vorbis_info* now = ov_info(&vorbis.file, section);
    if (!now || now->channels != channels || now->rate != rate) {
      std::snprintf(problem, sizeof problem, "a chained Vorbis stream of another format");
      return -1;
    }
    float frame[kMaxSourceChannels];
    for (long i = 0; i < got; ++i) {
      for (int32_t c = 0; c < channels; ++c) frame[c] = tameSample(pcm[c][i]);
      foldFrame(fold, frame, stereo + 2 * i);
    }
    return static_cast<int32_t>(got);
  }

  bool seek(int64_t frame) override {
    if (ov_pcm_seek(&vorbis.file, frame) == 0) return true;
    std::snprintf(problem, sizeof problem, "the Ogg file cannot seek to frame %lld",
                  static_cast<long long>(frame));
    return false;
  }
};

}  // namespace

// On failure returns null with the reason in problem, which must have room for 160 characters.
std::unique_ptr<MusicDecoder> openVorbisMusic(MusicSource& source, char* problem) {
  std::unique_ptr<VorbisMusic> music(new (std::nothrow) VorbisMusic);
  if (!music) {
    std::snprintf(problem, 160, "out of memory");
    return nullptr;
  }
  // The tail check leaves the source at its end, and vorbisfile starts parsing at the current
  // position, so the rewind is needed before opening.
  if (!endsWithLastPage(source) || !seekSource(source, 0, SEEK_SET)) {
    std::snprintf(problem, 160, "Ogg data that does not end with a whole last page");
    return nullptr;
  }
  const ov_callbacks callbacks{readMusicSource, seekMusicSource, nullptr, tellMusicSource};
  if (ov_open_callbacks(&source, &music->vorbis.file, nullptr, 0, callbacks) != 0) {
    std::snprintf(problem, 160, "Ogg data that is not a Vorbis stream");
    return nullptr;
  }
  music->vorbis.open = true;
  const vorbis_info* info = ov_info(&music->vorbis.file, -1);
  const ogg_int64_t total = ov_pcm_total(&music->vorbis.file, -1);
  // Unlike decodeVorbis, this needs a known positive length. The seek to frame 0 puts a chained
  // file back at its start and shows that seeking works.
  if (!info || total <= 0 || info->rate < kMinSourceRate || info->rate > kMaxSourceRate ||
      !makeVorbisFold(music->fold, info->channels) || ov_pcm_seek(&music->vorbis.file, 0) != 0) {
    std::snprintf(problem, 160, "a Vorbis stream that is damaged or not playable");
    return nullptr;
  }
  music->channels = info->channels;
  music->rate = static_cast<int32_t>(info->rate);
  music->length = total;
  if (const vorbis_comment* comments = ov_comment(&music->vorbis.file, -1)) {
    // Vorbis comments are counted strings, so the length goes along with the pointer.
    for (int i = 0; i < comments->comments; ++i)
      readLoopComment(comments->user_comments[i], static_cast<size_t>(comments->comment_lengths[i]),
                      music->loopStart, music->loopEnd);
  }
  return music;
}

}  // namespace brindle
