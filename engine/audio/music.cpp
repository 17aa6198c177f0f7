// Music on the game's thread: opening (the format told by its first bytes),
// the calls that change a playing music (each sends the mixer a command and
// lets the decoding side know), noticing musics that ended, and freeing a
// stream once the mixer can no longer read it.
#include <soxr.h>
#include <strings.h>

#include <cstdio>
#include <cstring>
#include <new>

#include "engine/audio/mixer.h"
#include "engine/audio/music_stream.h"
#include "platform/last_error.h"
#include "platform/regular_file.h"

namespace brindle {

namespace {

// A music file may be as large as the file system allows; its samples are
// never held whole.
constexpr int64_t kMaxMusicFileBytes = INT64_MAX;

// NaN fails the first comparison and so comes out as 0, like any negative volume; anything above
// kMaxVolume comes out as kMaxVolume.
float holdVolume(float volume) {
  return volume > 0.0f ? (volume < kMaxVolume ? volume : kMaxVolume) : 0.0f;
}

// Reads the first bytes, tells the format and opens its decoder.
Truth openStream(Music& music, MusicStream* stream) {
  // This function owns `stream` from here on: each failure ends in the `delete` below, which also
  // closes a file the source holds, and success hands it to `music`.
  MusicSource& source = stream->source;
  uint8_t magic[4];
  // Stands as the reason when none of the three signatures matches.
  char problem[160] = "not WAV, Ogg Vorbis or FLAC data";
  // The seek back to 0 matters: the decoders must see the signature bytes again.
  if (source.bytes.size < 4 || readSource(source, magic, 4) != 4 || !seekSource(source, 0, 0)) {
    std::snprintf(problem, sizeof problem, "fewer than 4 bytes");
  } else if (std::memcmp(magic, "RIFF", 4) == 0) {
    stream->decoder = openWavMusic(source, problem);
  } else if (std::memcmp(magic, "OggS", 4) == 0) {
    stream->decoder = openVorbisMusic(source, problem);
  } else if (std::memcmp(magic, "fLaC", 4) == 0) {
    stream->decoder = openFlacMusic(source, problem);
  }
  // From here the raw pointer doubles as the verdict: a failed check sets it to null while
  // `stream->decoder` still owns the object.
  MusicDecoder* decoder = stream->decoder.get();
  if (decoder &&
      (decoder->length <= 0 || decoder->rate < kMinSourceRate || decoder->rate > kMaxSourceRate)) {
    std::snprintf(problem, sizeof problem, "no frames, or a rate out of range");
    decoder = nullptr;
  }
  // At the output rate `resampler` stays null, which is how fillMusic picks the direct path.
  if (decoder && decoder->rate != kSoundRate) {
    stream->resampler = makeResampler(decoder->rate);
    if (!stream->resampler) {
      std::snprintf(problem, sizeof problem, "the resampler cannot be made");
      decoder = nullptr;
    }
  }
  if (!decoder) {
    setLastError("music: %s", problem);
    delete stream;
    return kFalse;
  }
  stream->loopStart = 0;
  stream->loopEnd = decoder->length;
  // The file's own loop points, when they make sense.
  if (decoder->loopStart >= 0 && decoder->loopStart < decoder->length) {
    // A start alone is enough. With a length of 1000, a start of 200 and an end of 1500, the end
    // is ignored and the loop runs 200..1000.
    stream->loopStart = decoder->loopStart;
    if (decoder->loopEnd > decoder->loopStart && decoder->loopEnd <= decoder->length)
      stream->loopEnd = decoder->loopEnd;
  }
  // The old music is closed only now, after every check has passed, so a failed open leaves it
  // playing.
  closeMusic(music);
  music.stream = stream;
  return kTrue;
}

MusicStream* newStream() {
  MusicStream* stream = new (std::nothrow) MusicStream;
  if (!stream) setLastError("music: out of memory");
  return stream;
}

// Back to `frame` for a new generation: whatever the ring holds is stale.
bool restart(MusicStream& stream, int64_t frame) {
  // The caller holds `stream.lock`, since fillMusic uses the same decoder and counters. The seek
  // comes first so that a failure leaves the generation and the counters as they were.
  if (!stream.decoder->seek(frame)) {
    setLastError("music: %s", stream.decoder->problem);
    return false;
  }
  stream.decodePosition = frame;
  // Positions are worked out from the segment: start + output frames made x file rate / output
  // rate. At half the output rate, 1000 frames into a segment starting at 5000 is file frame 5500.
  stream.segmentStart = frame;
  stream.segmentFrames = 0;
  stream.stagingFrames = stream.stagingUsed = 0;
  // Drops the input the resampler still holds, which would otherwise sound at the new position.
  if (stream.resampler) soxr_clear(static_cast<soxr_t>(stream.resampler));
  // fillMusic makes nothing while `ended` is set, so a music that ran to its end needs this to
  // play again.
  stream.ended = false;
  stream.generation += 1;
  return true;
}

// Copies slot, generation and volume as they are now. So a play or seek is sent after restart has
// raised the generation, and a stop before release sets the slot to -1.
void sendMusic(Mixer& mixer, MusicStream& stream, MixCommand::Kind kind) {
  MixCommand command{};
  command.kind = kind;
  command.slot = stream.slot;
  command.voice = static_cast<int32_t>(stream.generation);
  command.value = stream.volume;
  command.music = &stream;
  sendCommand(mixer, command);
}

// The slot is given back and the decoding side stops.
void release(Mixer& mixer, MusicStream& stream) {
  if (stream.slot >= 0) mixer.musicSlots[stream.slot] = nullptr;
  stream.slot = -1;
  stream.playing = false;
  stream.paused = false;
  removeMusicStream(&stream);
  // fillMusic holds this lock while it decodes, so this waits for a fill under way; once
  // `producing` is false no further chunk is written until the next playMusic.
  std::lock_guard<std::mutex> hold(stream.lock);
  stream.producing = false;
}

// Gets the ring going at once rather than at the next call.
void prime(MusicStream& stream) {
  if (!musicWorkerRunning()) fillMusic(stream);
  serviceMusic();
}

}  // namespace

// `comment` need not end in a zero byte; `length` alone bounds it. "LOOPSTART=44100" has length 15
// and a name of 9, which leaves 5 digits and gives 44100.
void readLoopComment(const char* comment, size_t length, int64_t& loopStart, int64_t& loopEnd) {
  // An empty comment may come without any bytes behind it.
  if (!comment || length == 0) return;
  const char* equals = static_cast<const char*>(std::memchr(comment, '=', length));
  if (!equals) return;
  const size_t nameLength = static_cast<size_t>(equals - comment);
  int64_t* target = nullptr;
  // Comparing the name's length first keeps a longer name that merely begins with LOOPSTART from
  // matching; upper and lower case count the same.
  if (nameLength == 9 && strncasecmp(comment, "LOOPSTART", 9) == 0) target = &loopStart;
  if (nameLength == 7 && strncasecmp(comment, "LOOPEND", 7) == 0) target = &loopEnd;
  const size_t digits = length - nameLength - 1;
  // Whole frame numbers only, short enough not to overflow.
  if (!target || digits == 0 || digits > 18) return;
  int64_t value = 0;
  for (size_t i = 0; i < digits; ++i) {
    const char c = equals[1 + i];
    // The target is written only after every character has passed, so "LOOPEND=12a" leaves the
    // loop end untouched.
    if (c < '0' || c > '9') return;
    value = value * 10 + (c - '0');
  }
  *target = value;
}

// Only a file is closed here; bytes given to openMusicMemory remain the caller's.
MusicSource::~MusicSource() {
  if (bytes.file) std::fclose(bytes.file);
}

MusicStream::~MusicStream() {
  // The decoder was opened on `source`, so it goes first, while the source still exists.
  decoder.reset();
  if (resampler) soxr_delete(static_cast<soxr_t>(resampler));
}

// Returns fewer bytes near the end: at 98 of 100, asking for 4 gives 2. A failed read gives 0 and
// leaves the position where it was.
size_t readSource(MusicSource& source, void* into, size_t count) {
  const size_t left = source.at < source.bytes.size ? source.bytes.size - source.at : 0;
  if (count > left) count = left;
  if (count == 0) return 0;
  const uint8_t* bytes = viewBytes(source.bytes, source.at, count, static_cast<uint8_t*>(into));
  if (!bytes) return 0;
  // The view may lie somewhere other than the caller's buffer; only then is a copy needed.
  if (bytes != into) std::memcpy(into, bytes, count);
  source.at += count;
  return count;
}

bool seekSource(MusicSource& source, int64_t offset, int whence) {
  int64_t base = 0;
  if (whence == SEEK_CUR) base = static_cast<int64_t>(source.at);
  if (whence == SEEK_END) base = static_cast<int64_t>(source.bytes.size);
  // Checked without first adding base and offset, which could overflow. At 40 of 100, SEEK_CUR
  // accepts -40..60; landing exactly on the end is allowed.
  if (offset < -base || offset > static_cast<int64_t>(source.bytes.size) - base) return false;
  source.at = static_cast<size_t>(base + offset);
  return true;
}

void collectMusics(Mixer& mixer) {
  for (MusicStream*& entry : mixer.musicSlots) {
    if (!entry) continue;
    MusicStream& stream = *entry;
    // Only an end reported for the current generation counts: if `finished` says 3 and the music
    // has since been restarted as 4, the report is stale. release also nulls `entry`, hence the
    // separate reference to the stream.
    if (stream.finished.load(std::memory_order_acquire) == stream.generation)
      release(mixer, stream);
  }
  if (mixer.retiredMusics.empty()) return;
  const uint64_t taken = mixer.queue.taken();
  // Compacts in place: `kept` never passes the entry being read, so streams still waiting slide
  // down over the freed ones.
  size_t kept = 0;
  for (const Mixer::RetiredMusic& retired : mixer.retiredMusics) {
    if (taken >= retired.after || !mixer.deviceOpen)
      delete retired.stream;
    else
      mixer.retiredMusics[kept++] = retired;
  }
  mixer.retiredMusics.resize(kept);
}

Music::~Music() { closeMusic(*this); }

Truth openMusicFile(Music& music, const char* fileName) {
  int64_t size = 0;
  std::FILE* file = openRegularFile(fileName, "music", kMaxMusicFileBytes, &size);
  if (!file) return kFalse;
  MusicStream* stream = newStream();
  if (!stream) {
    // Until the stream's source takes the file below, nothing else would close it; afterwards
    // ~MusicSource does, even when openStream fails.
    std::fclose(file);
    return kFalse;
  }
  stream->source.bytes.file = file;
  stream->source.bytes.size = static_cast<size_t>(size);
  return openStream(music, stream);
}

Truth openMusicMemory(Music& music, const void* bytes, size_t size) {
  if (!bytes) {
    setLastError("music: no data");
    return kFalse;
  }
  MusicStream* stream = newStream();
  if (!stream) return kFalse;
  stream->source.bytes.memory = static_cast<const uint8_t*>(bytes);
  stream->source.bytes.size = size;
  return openStream(music, stream);
}

void closeMusic(Music& music) {
  if (!music.stream) return;
  // Stop before retiring: the stop command must be among those the consumer has to take before the
  // stream is freed.
  stopMusic(music);
  MusicStream* stream = music.stream;
  music.stream = nullptr;
  retireMusic(stream);
}

Truth playMusic(Music& music, float volume, Truth loop) {
  Mixer& mixer = beginMixerCall();
  if (!music.stream) {
    setLastError("music: not open");
    return kFalse;
  }
  MusicStream& stream = *music.stream;
  // Giving the slot back before the search lets a playing music restart even when all 8 slots are
  // taken, as its own is then free.
  if (stream.playing) {
    sendMusic(mixer, stream, MixCommand::kMusicStop);
    release(mixer, stream);
  }
  int32_t slot = 0;
  while (slot < kMaxPlayingMusics && mixer.musicSlots[slot]) ++slot;
  if (slot == kMaxPlayingMusics) {
    setLastError("music: %d musics are playing already", kMaxPlayingMusics);
    endMixerCall(mixer);
    return kFalse;
  }
  {
    std::lock_guard<std::mutex> hold(stream.lock);
    // Nothing needs undoing on failure, as no slot has been taken yet, but a stop may have been
    // sent above, so the mixer call is still ended.
    if (!restart(stream, 0)) {
      endMixerCall(mixer);
      return kFalse;
    }
    stream.loop = loop != kFalse;
    stream.producing = true;
  }
  // Slot and volume are set before sendMusic, which copies them into the play command.
  stream.slot = slot;
  stream.playing = true;
  stream.paused = false;
  stream.volume = holdVolume(volume);
  stream.position.store(0, std::memory_order_relaxed);
  mixer.musicSlots[slot] = &stream;
  openMixerOutput(mixer);
  sendMusic(mixer, stream, MixCommand::kMusicPlay);
  addMusicStream(&stream);
  prime(stream);
  endMixerCall(mixer);
  return kTrue;
}

void stopMusic(Music& music) {
  Mixer& mixer = beginMixerCall();
  if (!music.stream || !music.stream->playing) return;
  sendMusic(mixer, *music.stream, MixCommand::kMusicStop);
  release(mixer, *music.stream);
  endMixerCall(mixer);
}

namespace {

// A command to a playing music, after `change` (null: none).
void toPlaying(Music& music, MixCommand::Kind kind, void (*change)(MusicStream&, float),
               float value) {
  Mixer& mixer = beginMixerCall();
  if (!music.stream) return;
  // The change comes before the command because sendMusic reads the volume from the stream. It is
  // made even when nothing plays, though playMusic sets volume and pause afresh.
  if (change) change(*music.stream, value);
  if (!music.stream->playing) return;
  sendMusic(mixer, *music.stream, kind);
  endMixerCall(mixer);
}

}  // namespace

void pauseMusic(Music& music) {
  toPlaying(
      music, MixCommand::kMusicPause, [](MusicStream& s, float) { s.paused = true; }, 0);
}

void resumeMusic(Music& music) {
  toPlaying(
      music, MixCommand::kMusicResume, [](MusicStream& s, float) { s.paused = false; }, 0);
}

void setMusicVolume(Music& music, float volume) {
  toPlaying(
      music, MixCommand::kMusicVolume, [](MusicStream& s, float held) { s.volume = held; },
      holdVolume(volume));
}

Truth musicPlaying(Music& music) {
  beginMixerCall();
  if (!music.stream) return kFalse;
  MusicStream& stream = *music.stream;
  // A decoding failure is noted while earlier chunks may still be waiting to be heard, so it is
  // reported only once the music has stopped; the exchange makes that happen once.
  if (!stream.playing && stream.failed.exchange(false)) setLastError("%s", stream.problem);
  return toTruth(stream.playing);
}

int64_t musicPosition(Music& music) {
  beginMixerCall();
  return music.stream ? music.stream->position.load(std::memory_order_relaxed) : 0;
}

int64_t musicLength(const Music& music) { return music.stream ? music.stream->decoder->length : 0; }

int32_t musicRate(const Music& music) { return music.stream ? music.stream->decoder->rate : 0; }

Truth seekMusic(Music& music, int64_t frame) {
  Mixer& mixer = beginMixerCall();
  if (!music.stream) {
    setLastError("music: not open");
    return kFalse;
  }
  MusicStream& stream = *music.stream;
  if (frame < 0 || frame >= stream.decoder->length) {
    setLastError("music: frame %lld is outside the file's %lld", static_cast<long long>(frame),
                 static_cast<long long>(stream.decoder->length));
    return kFalse;
  }
  {
    std::lock_guard<std::mutex> hold(stream.lock);
    if (!restart(stream, frame)) return kFalse;
  }
  // musicPosition answers with the requested frame at once, before any block from there is mixed.
  stream.position.store(frame, std::memory_order_relaxed);
  if (stream.playing) {
    // If the mixer has already dropped this stream, applyMusic answers by setting `finished` to
    // the new generation, and a later collectMusics still releases it.
    sendMusic(mixer, stream, MixCommand::kMusicSeek);
    prime(stream);
  }
  endMixerCall(mixer);
  return kTrue;
}

Truth setMusicLoop(Music& music, int64_t startFrame, int64_t endFrame) {
  if (!music.stream) {
    setLastError("music: not open");
    return kFalse;
  }
  MusicStream& stream = *music.stream;
  // An empty loop is refused because decoding would have nothing to read after turning back.
  if (startFrame < 0 || startFrame >= endFrame || endFrame > stream.decoder->length) {
    setLastError("music: loop %lld..%lld is not inside the file's %lld frames",
                 static_cast<long long>(startFrame), static_cast<long long>(endFrame),
                 static_cast<long long>(stream.decoder->length));
    return kFalse;
  }
  // Keeps the two points from changing in the middle of a fill. If decoding is at 800 and the end
  // moves from 1000 to 500, a looping music turns back as soon as fillMusic next checks the end.
  std::lock_guard<std::mutex> hold(stream.lock);
  stream.loopStart = startFrame;
  stream.loopEnd = endFrame;
  return kTrue;
}

// Read without the lock: the loop points are written on the game's thread, and fillMusic only
// reads them.
int64_t musicLoopStart(const Music& music) { return music.stream ? music.stream->loopStart : 0; }
int64_t musicLoopEnd(const Music& music) { return music.stream ? music.stream->loopEnd : 0; }

}  // namespace brindle
