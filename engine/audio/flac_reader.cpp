// The FLAC reader: libFLAC's stream decoder over the bytes in memory; any
// decoding error, a change of format between frames or a stream that does
// not end cleanly refuses the whole file.
#include <FLAC/stream_decoder.h>

#include <cmath>
#include <cstring>

#include "engine/audio/sound_decode.h"

namespace brindle {

namespace {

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
  bool failed = false;
};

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
    if (!startFrames(state.sink, static_cast<int32_t>(state.rate), 0)) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
  }
  if (header.channels != state.channels || header.bits_per_sample != state.bits ||
      header.sample_rate != state.rate) {
    state.failed = true;
    return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
  }
  const float scale = std::ldexp(1.0f, -static_cast<int32_t>(state.bits - 1));
  float samples[kMaxSourceChannels];
  // A block holds up to 65535 frames: into the sink a slice at a time.
  for (uint32_t first = 0; first < header.blocksize; first += kSinkSliceFrames) {
    const uint32_t left = header.blocksize - first;
    const int32_t part = static_cast<int32_t>(left < kSinkSliceFrames ? left : kSinkSliceFrames);
    float* stereo = frameRoom(state.sink, part);
    if (!stereo) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
    for (int32_t i = 0; i < part; ++i) {
      for (uint32_t c = 0; c < state.channels; ++c)
        samples[c] = static_cast<float>(buffer[c][first + i]) * scale;
      foldFrame(state.fold, samples, stereo + 2 * i);
    }
    if (!addFrames(state.sink, part)) {
      state.failed = true;
      return FLAC__STREAM_DECODER_WRITE_STATUS_ABORT;
    }
  }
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

bool decodeFlac(const uint8_t* bytes, size_t size, FrameSink& sink) {
  FLAC__StreamDecoder* decoder = FLAC__stream_decoder_new();
  if (!decoder) return false;
  FlacState state{bytes, size, 0, sink, 0, {}};
  // The stream's MD5 signature, when it has one, is checked at the end.
  FLAC__stream_decoder_set_md5_checking(decoder, true);
  bool ok = FLAC__stream_decoder_init_stream(decoder, readBytes, nullptr, nullptr, nullptr, atEnd,
                                             writeFrame, readMetadata, noteError,
                                             &state) == FLAC__STREAM_DECODER_INIT_STATUS_OK;
  // The header's total is checked before a single frame is decoded, so a
  // few bytes of constant blocks cannot make the sink grow to its limit first.
  ok = ok && FLAC__stream_decoder_process_until_end_of_metadata(decoder) && !state.failed &&
       lengthFits(sink, static_cast<int32_t>(state.promisedRate), state.promised);
  ok = ok && FLAC__stream_decoder_process_until_end_of_stream(decoder) &&
       FLAC__stream_decoder_get_state(decoder) == FLAC__STREAM_DECODER_END_OF_STREAM;
  ok = FLAC__stream_decoder_finish(decoder) && ok;
  FLAC__stream_decoder_delete(decoder);
  if (!ok || state.failed || state.frames == 0) return false;
  // A stream cut short (or padded) against its own header is refused.
  if (state.promised != 0 && state.promised != static_cast<uint64_t>(state.frames)) return false;
  return finishFrames(sink);
}

}  // namespace brindle
