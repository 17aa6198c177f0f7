// Internal to Music: the streaming decoders, the ring of decoded chunks from
// the decoding side to the mixer, and the stream record both share.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/audio/music.h"
#include "engine/audio/sound_decode.h"

namespace brindle {

// A decoder reading a file a piece at a time: stereo frames at the file's
// rate, folded as loading folds them.
struct MusicDecoder {
  virtual ~MusicDecoder() = default;
  // Up to `frames` frames into `stereo`; 0 at the end of the file, -1 when
  // the data is bad (with `problem` set).
  virtual int32_t read(float* stereo, int32_t frames) = 0;
  // The next read starts at `frame` (< length); false (with `problem`) when
  // the file cannot go there.
  virtual bool seek(int64_t frame) = 0;

  int32_t rate = 0;
  int64_t length = 0;
  // From the file's LOOPSTART/LOOPEND comments; -1 when absent.
  int64_t loopStart = -1, loopEnd = -1;
  char problem[160] = "";
};

// Where a music's bytes are: a file it owns, or memory the caller keeps. A
// cursor for the codec libraries that read in order and seek.
struct MusicSource {
  ByteSource bytes;
  size_t at = 0;

  MusicSource() = default;
  ~MusicSource();
  MusicSource(const MusicSource&) = delete;
  MusicSource& operator=(const MusicSource&) = delete;
};
// Up to `count` bytes from the cursor into `into`; the number read.
size_t readSource(MusicSource& source, void* into, size_t count);
// Moves the cursor as fseek does; false out of the data.
bool seekSource(MusicSource& source, int64_t offset, int whence);

// Null, with `problem` (at least 160 bytes) set, when the data is not a
// stream of that format this engine plays.
std::unique_ptr<MusicDecoder> openWavMusic(MusicSource& source, char* problem);
std::unique_ptr<MusicDecoder> openVorbisMusic(MusicSource& source, char* problem);
std::unique_ptr<MusicDecoder> openFlacMusic(MusicSource& source, char* problem);
// Reads "LOOPSTART=n" / "LOOPEND=n" (any case) from one Vorbis comment.
void readLoopComment(const char* comment, size_t length, int64_t& loopStart, int64_t& loopEnd);

// Decoded samples at the output rate, a chunk at a time.
constexpr int32_t kMusicChunkFrames = 1024;
constexpr int32_t kMusicRingChunks = 64;

struct MusicChunk {
  uint32_t generation;  // the play or seek it was decoded for
  int32_t frames;       // 0..kMusicChunkFrames
  int64_t sourceFrame;  // the file's frame its first sample comes from
  bool last;            // the music ends after it
  float samples[2 * kMusicChunkFrames];
};

// One producer (the decoding side), one consumer (the mixer). Each side
// writes only its own index and publishes it with release ordering.
struct MusicRing {
  MusicChunk chunks[kMusicRingChunks];
  alignas(64) std::atomic<uint64_t> head{0};  // next chunk the mixer reads
  alignas(64) std::atomic<uint64_t> tail{0};  // next chunk the decoder writes
};

struct MusicStream {
  // Taken by the decoding side (the game's thread, the decoder thread);
  // never by the mixer.
  std::mutex lock;
  MusicSource source;
  std::unique_ptr<MusicDecoder> decoder;
  void* resampler = nullptr;  // a soxr_t when the file's rate is not the output's

  // --- Decoding side, under `lock`.
  bool producing = false;  // playing: the ring is to be kept full
  bool ended = false;      // the last chunk is in the ring
  bool loop = false;
  int64_t loopStart = 0, loopEnd = 0;
  uint32_t generation = 0;
  int64_t decodePosition = 0;  // the file's next frame to decode
  // Output frames made since the last seek or loop, from `segmentStart`.
  int64_t segmentStart = 0, segmentFrames = 0;
  float staging[2 * kMusicChunkFrames];
  int32_t stagingFrames = 0, stagingUsed = 0;
  bool flushed = false;  // the resampler's tail is out

  // --- Game thread.
  int32_t slot = -1;
  bool playing = false;
  bool paused = false;
  float volume = 1.0f;

  // --- Shared.
  MusicRing ring;
  // Written by the mixer: what it heard last, and the generation it ended.
  std::atomic<int64_t> position{0};
  std::atomic<uint32_t> finished{0};
  // Set, with `problem`, by the decoding side when the file turned bad.
  std::atomic<bool> failed{false};
  char problem[200] = "";

  ~MusicStream();
};

// Decoding side: fills the ring while it has room and the music plays.
void fillMusic(MusicStream& stream);
// Consumer: the chunk to read next, or null when none is ready; done with it.
inline MusicChunk* readableChunk(MusicRing& ring) {
  const uint64_t head = ring.head.load(std::memory_order_relaxed);
  if (head == ring.tail.load(std::memory_order_acquire)) return nullptr;
  return &ring.chunks[head % kMusicRingChunks];
}
inline void releaseChunk(MusicRing& ring) {
  ring.head.store(ring.head.load(std::memory_order_relaxed) + 1, std::memory_order_release);
}

// The decoder thread and who may decode where (music_worker.cpp).
// Whether the calling thread is the one that plays music (the game's).
bool onMusicThread();
// Called by the mixer on every pull: notes a pull from another thread.
void noteMusicPull();
// The decoder thread runs (from the first pull seen on another thread).
bool musicWorkerRunning();
// Game thread: starts the decoder thread once pulls come from elsewhere,
// then wakes it, or fills the playing rings itself while there is none.
void serviceMusic();
// Game thread: the decoder thread keeps `stream` full from now on, or stops.
void addMusicStream(MusicStream* stream);
void removeMusicStream(MusicStream* stream);

}  // namespace brindle
