// The decoding side of Music: chunks of output-rate samples into the ring,
// from the decoder straight at the output rate or through libsoxr (the same
// quality as loading) from any other. A loop goes back to its start inside
// the same stream of samples, so the resampler sees no seam either. A file
// that turns bad ends the music with a last, empty chunk and a reason.
#include <soxr.h>

#include <algorithm>
#include <cstdio>

#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

void fail(MusicStream& stream, MusicChunk& chunk, const char* problem) {
  std::snprintf(stream.problem, sizeof stream.problem, "music: %s", problem);
  stream.failed.store(true, std::memory_order_release);
  chunk.last = true;
  stream.ended = true;
}

// Where decoding stops or turns back.
int64_t endFrame(const MusicStream& stream) {
  return stream.loop ? stream.loopEnd : stream.decoder->length;
}

// Decodes up to a chunk's frames, never past the end or the loop's end, into
// `stereo`; false (the music failed) for bad data, or a file that ends
// before its length.
bool decodeSome(MusicStream& stream, MusicChunk& chunk, float* stereo, int32_t& got) {
  const int64_t left = endFrame(stream) - stream.decodePosition;
  got = stream.decoder->read(stereo,
                             static_cast<int32_t>(std::min<int64_t>(left, kMusicChunkFrames)));
  if (got < 0) {
    fail(stream, chunk, stream.decoder->problem);
    return false;
  }
  if (got == 0) {
    char problem[96];
    std::snprintf(problem, sizeof problem, "the file ends at frame %lld of %lld",
                  static_cast<long long>(stream.decodePosition),
                  static_cast<long long>(stream.decoder->length));
    fail(stream, chunk, problem);
    return false;
  }
  stream.decodePosition += got;
  return true;
}

// At the loop's end: back to its start, a new segment for positions.
bool turnBack(MusicStream& stream, MusicChunk& chunk) {
  if (!stream.decoder->seek(stream.loopStart)) {
    fail(stream, chunk, stream.decoder->problem);
    return false;
  }
  stream.decodePosition = stream.loopStart;
  stream.segmentStart = stream.loopStart;
  stream.segmentFrames = 0;
  return true;
}

// Fills `chunk` at the output rate straight from the decoder; a chunk ends
// where the loop turns back so its first frame's position holds for it all.
void produceDirect(MusicStream& stream, MusicChunk& chunk) {
  if (stream.decodePosition >= endFrame(stream)) {
    if (!stream.loop) {
      chunk.last = true;
      stream.ended = true;
      return;
    }
    if (!turnBack(stream, chunk)) return;
  }
  chunk.sourceFrame = stream.decodePosition;
  int32_t got = 0;
  if (decodeSome(stream, chunk, chunk.samples, got)) chunk.frames = got;
}

// Fills `chunk` through the resampler: staged source frames in, output out.
void produceResampled(MusicStream& stream, MusicChunk& chunk) {
  soxr_t resampler = static_cast<soxr_t>(stream.resampler);
  const int64_t rate = stream.decoder->rate;
  chunk.sourceFrame = stream.segmentStart + stream.segmentFrames * rate / kSoundRate;
  while (chunk.frames < kMusicChunkFrames && !chunk.last) {
    if (stream.stagingUsed == stream.stagingFrames) {
      stream.stagingUsed = stream.stagingFrames = 0;
      if (stream.decodePosition >= endFrame(stream)) {
        if (stream.loop) {
          // A chunk ends where a segment does.
          if (chunk.frames > 0) break;
          if (!turnBack(stream, chunk)) return;
          chunk.sourceFrame = stream.segmentStart;
          continue;
        }
        // The resampler's last frames, then the end.
        size_t made = 0;
        if (soxr_process(resampler, nullptr, 0, nullptr, chunk.samples + 2 * chunk.frames,
                         static_cast<size_t>(kMusicChunkFrames - chunk.frames), &made) != 0) {
          fail(stream, chunk, "the resampler failed");
          return;
        }
        chunk.frames += static_cast<int32_t>(made);
        stream.segmentFrames += static_cast<int64_t>(made);
        if (made == 0) {
          chunk.last = true;
          stream.ended = true;
        }
        continue;
      }
      int32_t got = 0;
      if (!decodeSome(stream, chunk, stream.staging, got)) return;
      stream.stagingFrames = got;
    }
    size_t used = 0, made = 0;
    if (soxr_process(resampler, stream.staging + 2 * stream.stagingUsed,
                     static_cast<size_t>(stream.stagingFrames - stream.stagingUsed), &used,
                     chunk.samples + 2 * chunk.frames,
                     static_cast<size_t>(kMusicChunkFrames - chunk.frames), &made) != 0) {
      fail(stream, chunk, "the resampler failed");
      return;
    }
    stream.stagingUsed += static_cast<int32_t>(used);
    chunk.frames += static_cast<int32_t>(made);
    stream.segmentFrames += static_cast<int64_t>(made);
  }
}

}  // namespace

void fillMusic(MusicStream& stream) {
  std::lock_guard<std::mutex> hold(stream.lock);
  MusicRing& ring = stream.ring;
  while (stream.producing && !stream.ended) {
    const uint64_t tail = ring.tail.load(std::memory_order_relaxed);
    if (tail - ring.head.load(std::memory_order_acquire) == kMusicRingChunks) return;
    MusicChunk& chunk = ring.chunks[tail % kMusicRingChunks];
    chunk.generation = stream.generation;
    chunk.frames = 0;
    chunk.sourceFrame = stream.decodePosition;
    chunk.last = false;
    if (stream.resampler)
      produceResampled(stream, chunk);
    else
      produceDirect(stream, chunk);
    if (chunk.frames == 0 && !chunk.last) continue;  // a loop turned back; nothing yet
    ring.tail.store(tail + 1, std::memory_order_release);
  }
}

}  // namespace brindle
