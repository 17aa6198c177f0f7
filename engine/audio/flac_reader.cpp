// The FLAC reader: libFLAC's stream decoder over the bytes in memory; any
// decoding error, a change of format between frames or a stream that does
// not end cleanly refuses the whole file.
#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

#include "engine/audio/music_stream.h"

namespace brindle {

namespace {

// `count` frames of a decoded block from `first` on, scaled to -1..1 and
// folded to stereo.
void foldBlock(const FLAC__int32* const buffer[], uint32_t channels, uint32_t bits,
               const ChannelFold& fold, uint32_t first, int32_t count, float* stereo) {
  // A signed sample of `bits` bits spans -2^(bits-1) up to 2^(bits-1) - 1. At 16 bits the scale is
  // 1/32768, so -32768 becomes -1 and 16384 becomes 0.5.
  const float scale = std::ldexp(1.0f, -static_cast<int32_t>(bits - 1));
  float samples[kMaxSourceChannels];
  for (int32_t i = 0; i < count; ++i) {
    // libFLAC hands over one array per channel, while foldFrame takes one frame with its channels
    // side by side. `samples` has room for kMaxSourceChannels, so callers must have had the
    // channel count accepted by makeWaveFold first.
    for (uint32_t c = 0; c < channels; ++c)
      samples[c] = static_cast<float>(buffer[c][first + i]) * scale;
    foldFrame(fold, samples, stereo + 2 * i);
  }
}

// What the callbacks of one decodeFlac call share, passed through libFLAC as the context pointer.
// `at` stays within 0..size, and `channels` is 0 until the first frame has fixed the format.
struct FlacState {
  const uint8_t* bytes;
  size_t size;
  size_t at;
  FrameSink& sink;
  int64_t frames = 0;
  ChannelFold fold;
  uint32_t channels = 0, bits = 0, rate = 0;
  // Frames the stream's header promises (0: it does not say), at its rate.
  uint64_t promised = 0;
  uint32_t promisedRate = 0;
  // Stays true once set. libFLAC can report an error, find the next frame and carry on, so
  // decodeFlac looks at this as well as at the library's own results.
  bool failed = false;
};

// `*bytes` comes in as the room in `buffer` and goes out as the count copied, which may be smaller
// near the end of the data.
FLAC__StreamDecoderReadStatus readBytes(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                        size_t* bytes, void* context) {
  FlacState& state = *static_cast<FlacState*>(context);
  const size_t left = state.size - state.at;
  if (left == 0) {
    *bytes = 0;
    return FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM;
  }
  if (*bytes > left) *bytes = left;
  std::memcpy(buffer, state.bytes + state.at, *bytes);
  state.at += *bytes;
  return FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__bool atEnd(const FLAC__StreamDecoder*, void* context) {
  const FlacState& state = *static_cast<FlacState*>(context);
  return state.at >= state.size;
}

FLAC__StreamDecoderWriteStatus writeFrame(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                          const FLAC__int32* const buffer[], void* context) {
  FlacState& state = *static_cast<FlacState*>(context);
  const FLAC__FrameHeader& header = frame->header;
  // The first frame settles channels, bits and rate, and starts the sink. The checks must pass
  // before foldBlock runs, since its scale and its sample array depend on them.
  if (state.channels == 0) {
    if (header.sample_rate < static_cast<uint32_t>(kMinSourceRate) ||
        header.sample_rate > static_cast<uint32_t>(kMaxSourceRate) || header.bits_per_sample < 4 ||
        header.bits_per_sample > 32 ||
        !makeWaveFold(state.fold, static_cast<int32_t>(header.channels))) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    state.channels = header.channels;
    state.bits = header.bits_per_sample;
    state.rate = header.sample_rate;
    // An expected length of 0 reserves nothing up front; the sink grows as slices arrive.
    // decodeFlac has already held the header's total against the limit.
    if (!startFrames(state.sink, static_cast<int32_t>(state.rate), 0)) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
  }
  // The fold and the sink's resampler are set up for one format, so a later frame in another one
  // cannot be taken.
  if (header.channels != state.channels || header.bits_per_sample != state.bits ||
      header.sample_rate != state.rate) {
    state.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  // A block holds up to 65535 frames: into the sink a slice at a time.
  for (uint32_t first = 0; first < header.blocksize; first += kSinkSliceFrames) {
    const uint32_t left = header.blocksize - first;
    // frameRoom refuses more than kSinkSliceFrames at once, so the last slice is whatever remains.
    // With slices of 1000, a block of 2500 frames would go in as 1000, 1000 and 500.
    const int32_t part = static_cast<int32_t>(left < kSinkSliceFrames ? left : kSinkSliceFrames);
    // Room is asked for anew for each slice, because addFrames moves the place where the next
    // frames go. The count given to addFrames must match the frames written here.
    float* stereo = frameRoom(state.sink, part);
    if (!stereo) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    foldBlock(buffer, state.channels, state.bits, state.fold, first, part, stereo);
    if (!addFrames(state.sink, part)) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
  }
  // Counted at the stream's own rate, before any resampling, so that decodeFlac can compare it
  // with the header's total.
  state.frames += header.blocksize;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

void readMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata, void* context) {
  if (metadata->type != FLAC__METADATA_TYPE_STREAMINFO) return;
  FlacState& state = *static_cast<FlacState*>(context);
  state.promised = metadata->data.stream_info.total_samples;
  state.promisedRate = metadata->data.stream_info.sample_rate;
}

void noteError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* context) {
  static_cast<FlacState*>(context)->failed = true;
}

}  // namespace

// Runs the decoder in two stages, metadata and then frames, with the callbacks above filling
// `state` and the sink. Once the decoder exists, all failures pass through the finish and delete
// calls below, so it is freed on those paths too.
bool decodeFlac(const uint8_t* bytes, size_t size, FrameSink& sink) {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  if (!decoder) return false;
  FlacState state{bytes, size, 0, sink, 0, {}};
  // The stream's MD5 signature, when it has one, is checked at the end.
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  // The null callbacks are seek, tell and length: the data is read once from front to back, so
  // none of them is needed.
  bool ok = FLAC__stream_decoder_init_stream(decoder, readBytes, nullptr, nullptr, nullptr, atEnd,
                                             writeFrame, readMetadata, noteError,
                                             &state) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
  // The header's total is checked before a single frame is decoded, so a
  // few bytes of constant blocks cannot make the sink grow to its limit first.
  ok = ok && FLAC__stream_decoder_process_until_end_of_metadata(decoder) && !state.failed &&
       lengthFits(sink, static_cast<int32_t>(state.promisedRate), state.promised);
  // The call can succeed without the stream having been read to its end, so the decoder's state is
  // checked too.
  ok = ok && FLAC__stream_decoder_process_until_end_of_stream(decoder) &&
       FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM;
  // finish stands on the left of && so that it runs even when `ok` is already false. It also
  // yields false when the MD5 signature does not match the decoded samples.
  ok = FLAC__stream_decoder_finish(decoder) && ok;
  FLAC__stream_decoder_delete(decoder);
  if (!ok || state.failed || state.frames == 0) return false;
  // A stream cut short (or padded) against its own header is refused.
  if (state.promised != 0 && state.promised != static_cast<uint64_t>(state.frames)) return false;
  // Draining the resampler comes last, once the stream has passed its checks.
  return finishFrames(sink);
}

namespace {

// FLAC streamed: libFLAC's decoder over the music's source, one block at a
// time folded into `block`; seeking is libFLAC's own, to the frame.
struct FlacMusic : MusicDecoder {
  // Held by reference, so the source must outlive this decoder.
  MusicSource& source;
  FLAC__StreamDecoder* decoder = nullptr;
  ChannelFold fold;
  uint32_t channels = 0, bits = 0;
  // The largest block the header declares. `block` is sized from it once, and writeFlacMusic
  // refuses a bigger one.
  uint32_t maxBlock = 0;
  std::vector<float> block;
  // Frames from `blockUsed` up to `blockFrames` are decoded and waiting; equal values mean the
  // block is used up.
  int32_t blockFrames = 0, blockUsed = 0;
  bool failed = false;
  // True while libFLAC searches for a frame, when noteFlacMusicError lets errors pass.
  bool seeking = false;

  explicit FlacMusic(MusicSource& from) : source(from) {}
  ~FlacMusic() override {
    // The decoder is null when openFlacMusic could not create it.
    if (decoder) {
      FLAC__stream_decoder_finish(decoder);
      FLAC__stream_decoder_delete(decoder);
    }
  }

  // Yields the frames copied, 0 at the end or -1 with `problem` filled in. It hands out at most
  // what is left of the current block, so a caller may get fewer than it asked for: with a
  // 4096-frame block, reads of 1000 give 1000 four times and then 96.
  int32_t read(float* stereo, int32_t frames) override {
    // A loop, because one process_single call may deliver no frame. The end of the stream is
    // looked at only once the block is used up, so the last block is still played out.
    while (blockUsed == blockFrames) {
      if (FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM) return 0;
      if (!FLAC__stream_decoder_process_single(decoder) || failed) {
        std::snprintf(problem, sizeof problem, "%s",
                      source.at >= source.bytes.size ? "the file ends in the middle of a frame"
                                                     : "a damaged FLAC frame");
        return -1;
      }
    }
    const int32_t count = frames < blockFrames - blockUsed ? frames : blockFrames - blockUsed;
    std::memcpy(stereo, block.data() + 2 * blockUsed,
                static_cast<size_t>(count) * 2 * sizeof(float));
    blockUsed += count;
    return count;
  }

  bool seek(int64_t frame) override {
    // The block is emptied before the search and not after a successful one: libFLAC calls
    // writeFlacMusic during the seek with the block that holds the target, cut to start there.
    // With 4096-frame blocks, seeking to frame 5000 leaves the 3192 frames from 5000 to 8191
    // waiting.
    blockFrames = blockUsed = 0;
    seeking = true;
    const bool sought =
        FLAC__stream_decoder_seek_absolute(decoder, static_cast<FLAC__uint64>(frame)) && !failed;
    seeking = false;
    if (sought) return true;
    // After a failed seek libFLAC will not decode again until it is flushed. Emptying the block as
    // well keeps read from handing out frames left by the search.
    FLAC__stream_decoder_flush(decoder);
    blockFrames = blockUsed = 0;
    std::snprintf(problem, sizeof problem, "the FLAC file cannot seek to frame %lld",
                  static_cast<long long>(frame));
    return false;
  }
};

FLAC__StreamDecoderReadStatus readFlacMusic(const FLAC__StreamDecoder*, FLAC__byte buffer[],
                                            size_t* bytes, void* context) {
  FlacMusic& music = *static_cast<FlacMusic*>(context);
  *bytes = readSource(music.source, buffer, *bytes);
  // A count of 0 must be reported as the end of the stream, or libFLAC would go on asking for
  // bytes.
  return *bytes == 0 ? FLAC__STREAM_DECODER_READ_STATUS_END_OF_STREAM
                     : FLAC__STREAM_DECODER_READ_STATUS_CONTINUE;
}

FLAC__StreamDecoderSeekStatus seekFlacMusic(const FLAC__StreamDecoder*, FLAC__uint64 offset,
                                            void* context) {
  FlacMusic& music = *static_cast<FlacMusic*>(context);
  // The offset is compared while still unsigned, so a huge value is refused before the cast could
  // make it negative. The position just past the last byte is allowed.
  return offset <= music.source.bytes.size &&
                 seekSource(music.source, static_cast<int64_t>(offset), SEEK_SET)
             ? FLAC__STREAM_DECODER_SEEK_STATUS_OK
             : FLAC__STREAM_DECODER_SEEK_STATUS_ERROR;
}

FLAC__StreamDecoderTellStatus tellFlacMusic(const FLAC__StreamDecoder*, FLAC__uint64* offset,
                                            void* context) {
  *offset = static_cast<FlacMusic*>(context)->source.at;
  return FLAC__STREAM_DECODER_TELL_STATUS_OK;
}

FLAC__StreamDecoderLengthStatus lengthFlacMusic(const FLAC__StreamDecoder*, FLAC__uint64* length,
                                                void* context) {
  *length = static_cast<FlacMusic*>(context)->source.bytes.size;
  return FLAC__STREAM_DECODER_LENGTH_STATUS_OK;
}

FLAC__bool flacMusicAtEnd(const FLAC__StreamDecoder*, void* context) {
  const MusicSource& source = static_cast<FlacMusic*>(context)->source;
  return source.at >= source.bytes.size;
}

FLAC__StreamDecoderWriteStatus writeFlacMusic(const FLAC__StreamDecoder*, const FLAC__Frame* frame,
                                              const FLAC__int32* const buffer[], void* context) {
  FlacMusic& music = *static_cast<FlacMusic*>(context);
  const FLAC__FrameHeader& header = frame->header;
  // The size check guards `block`, which holds `maxBlock` frames. The other three keep the fold,
  // the scale and the announced rate true for the whole stream.
  if (header.channels != music.channels || header.bits_per_sample != music.bits ||
      static_cast<int32_t>(header.sample_rate) != music.rate || header.blocksize > music.maxBlock) {
    music.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  foldBlock(buffer, music.channels, music.bits, music.fold, 0,
            static_cast<int32_t>(header.blocksize), music.block.data());
  // Replaces the block whole. read asks for another one only when the last is used up, and seek
  // empties it first, so no waiting frames are lost.
  music.blockFrames = static_cast<int32_t>(header.blocksize);
  music.blockUsed = 0;
  return FLAC__STREAM_DECODER_WRITE_STATUS_CONTINUE;
}

// Runs while openFlacMusic reads the metadata, and fills in the format, the length and any loop
// points found in the comments. Without a STREAMINFO block the fields keep values that
// openFlacMusic refuses.
void readFlacMusicMetadata(const FLAC__StreamDecoder*, const FLAC__StreamMetadata* metadata,
                           void* context) {
  FlacMusic& music = *static_cast<FlacMusic*>(context);
  if (metadata->type == FLAC__METADATA_TYPE_STREAMINFO) {
    const FLAC__StreamMetadata_StreamInfo& info = metadata->data.stream_info;
    music.rate = static_cast<int32_t>(info.sample_rate);
    music.channels = info.channels;
    music.bits = info.bits_per_sample;
    music.maxBlock = info.max_blocksize;
    music.length = static_cast<int64_t>(info.total_samples);
  } else if (metadata->type == FLAC__METADATA_TYPE_VORBIS_COMMENT) {
    const FLAC__StreamMetadata_VorbisComment& comments = metadata->data.vorbis_comment;
    for (uint32_t i = 0; i < comments.num_comments; ++i)
      readLoopComment(reinterpret_cast<const char*>(comments.comments[i].entry),
                      comments.comments[i].length, music.loopStart, music.loopEnd);
  }
}

void noteFlacMusicError(const FLAC__StreamDecoder*, FLAC__StreamDecoderErrorStatus, void* context) {
  FlacMusic& music = *static_cast<FlacMusic*>(context);
  // A seek's search meets frames part-way and loses sync on the way.
  if (!music.seeking) music.failed = true;
}

}  // namespace

// Yields null with a reason in `problem`, which must have room for 160 characters. On the early
// returns the unique_ptr destroys the half-built music, and its destructor frees the decoder.
std::unique_ptr<MusicDecoder> openFlacMusic(MusicSource& source, char* problem) {
  std::unique_ptr<FlacMusic> music(new (std::nothrow) FlacMusic(source));
  if (!music || !(music->decoder = FLAC__stream_decoder_new())) {
    std::snprintf(problem, 160, "out of memory");
    return nullptr;
  }
  // libFLAC passes on only STREAMINFO unless asked, so without this the loop comments would not
  // arrive. It has to be set before the stream is initialised.
  FLAC__stream_decoder_set_metadata_respond(music->decoder, FLAC__METADATA_TYPE_VORBIS_COMMENT);
  if (FLAC__stream_decoder_init_stream(music->decoder, readFlacMusic, seekFlacMusic, tellFlacMusic,
                                       lengthFlacMusic, flacMusicAtEnd, writeFlacMusic,
                                       readFlacMusicMetadata, noteFlacMusicError,
                                       music.get()) != FLAC__STREAM_DECODER_INIT_STATUS_OK ||
      !FLAC__stream_decoder_process_until_end_of_metadata(music->decoder) || music->failed) {
    std::snprintf(problem, 160, "FLAC data whose header is damaged");
    return nullptr;
  }
  // The header is checked before the block is allocated. A total of 0 means the stream does not
  // state its length, and such music is refused here, while decodeFlac accepts it.
  if (music->length <= 0 || music->bits < 4 || music->bits > 32 || music->maxBlock < 16 ||
      !makeWaveFold(music->fold, static_cast<int32_t>(music->channels))) {
    std::snprintf(problem, 160, "a FLAC stream without a length, or not playable");
    return nullptr;
  }
  // Two floats per frame: a largest block of 4096 frames takes 8192 floats.
  music->block.resize(static_cast<size_t>(music->maxBlock) * 2);
  return music;
}

}  // namespace brindle
