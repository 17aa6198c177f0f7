// Writers of Ogg Vorbis and FLAC data in memory (libvorbisenc, libFLAC's
// encoder), so tests and benchmarks make their own fixtures.
#pragma once

#include <FLAC/metadata.h>
#include <FLAC/stream_encoder.h>
#include <ogg/ogg.h>
#include <vorbis/vorbisenc.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// GCC defines __SANITIZE_ADDRESS__, while Clang answers through __has_feature. That test is nested
// below because a preprocessor without __has_feature could not parse it in the same condition.
#define BRINDLE_LSAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINDLE_LSAN 1
#endif
#endif
#ifdef BRINDLE_LSAN
#include <sanitizer/lsan_interface.h>
#endif

namespace brindle {

// Interleaved float samples (`channels` per frame) as Ogg Vorbis at `quality`
// (-0.1 .. 1), with `comments` ("NAME=value"); empty on failure.
inline std::vector<uint8_t> encodeVorbis(const std::vector<float>& samples, int32_t channels,
                                         int32_t rate, float quality = 0.4f, int32_t serial = 1234,
                                         const std::vector<std::string>& comments = {}) {
  std::vector<uint8_t> out;
#ifdef BRINDLE_LSAN
  // libvorbisenc's set-up for more than two channels leaks one block of its own.
  __lsan::ScopedDisabler encoderLeaks;
#endif
  vorbis_info info;
  vorbis_info_init(&info);
  // Fails for a channel count, rate or quality the encoder has no mode for. At this point `info`
  // is the only thing set up, so it is the only thing to clear.
  if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0) {
    vorbis_info_clear(&info);
    return out;
  }
  vorbis_comment comment;
  vorbis_comment_init(&comment);
  for (const std::string& text : comments) vorbis_comment_add(&comment, text.c_str());
  vorbis_dsp_state dsp;
  // The analysis state keeps a pointer to `info`, which must therefore outlive it; the clearing at
  // the end goes by this.
  vorbis_analysis_init(&dsp, &info);
  vorbis_block block;
  vorbis_block_init(&dsp, &block);
  ogg_stream_state stream;
  // The serial is written into each page of the stream, so streams that are to be chained need
  // different ones.
  ogg_stream_init(&stream, serial);
  ogg_page page;
  ogg_packet packet, commentPacket, codePacket;
  // A page only points into the stream state's memory, which later calls reuse, so its bytes are
  // copied out at once, header before body.
  auto append = [&out](const ogg_page& p) {
    out.insert(out.end(), p.header, p.header + p.header_len);
    out.insert(out.end(), p.body, p.body + p.body_len);
  };
  // Vorbis begins with three header packets in a fixed order: identification, comments, codebooks.
  // A decoder can't start without them.
  vorbis_analysis_headerout(&dsp, &comment, &packet, &commentPacket, &codePacket);
  ogg_stream_packetin(&stream, &packet);
  ogg_stream_packetin(&stream, &commentPacket);
  // The loop below flushes until the headers are written out, even on pages that are not full,
  // because Vorbis has the audio begin on a fresh page.
  ogg_stream_packetin(&stream, &codePacket);
  while (ogg_stream_flush(&stream, &page)) append(page);

  const int64_t frames = static_cast<int64_t>(samples.size()) / channels;
  int64_t at = 0;
  bool done = false;
  // Input goes in up to 4096 frames at a time, and the packets that are ready come out after each
  // piece. 10000 frames go in as 4096, 4096, 1808 and then 0; the 0 leads to the last page, which
  // ends the loop.
  while (!done) {
    const int64_t chunk = std::min<int64_t>(4096, frames - at);
    if (chunk > 0) {
      // The encoder's own buffer, one array per channel, so the interleaved samples are taken
      // apart as they are copied.
      float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
      for (int64_t i = 0; i < chunk; ++i)
        for (int32_t c = 0; c < channels; ++c) buffer[c][i] = samples[(at + i) * channels + c];
      vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
      at += chunk;
    } else {
      // Zero frames mean the end of the input. The encoder then gives out what it still holds and
      // marks the last packet; without this no page would carry the end flag and `done` would stay
      // false. An empty input comes straight here.
      vorbis_analysis_wrote(&dsp, 0);
    }
    while (vorbis_analysis_blockout(&dsp, &block) == 1) {
      // No packet is asked for here: the block goes through the bitrate manager, which hands the
      // packets out below.
      vorbis_analysis(&block, nullptr);
      vorbis_bitrate_addblock(&block);
      while (vorbis_bitrate_flushpacket(&dsp, &packet)) {
        ogg_stream_packetin(&stream, &packet);
        // Unlike the flush above, this yields a page when enough data has gathered, or when the
        // stream's last packet is in.
        while (ogg_stream_pageout(&stream, &page)) {
          append(page);
          if (ogg_page_eos(&page)) done = true;
        }
      }
    }
  }
  // Taken down in the reverse of the set-up, `info` last because the analysis state refers to it.
  ogg_stream_clear(&stream);
  vorbis_block_clear(&block);
  vorbis_dsp_clear(&dsp);
  vorbis_comment_clear(&comment);
  vorbis_info_clear(&info);
  return out;
}

namespace detail {
// A growing file in memory with a write position. The position is needed because the encoder goes
// back at the end to fill in its header.
struct FlacSink {
  std::vector<uint8_t> bytes;
  size_t at = 0;
};
inline FLAC__StreamEncoderWriteStatus flacWrite(const FLAC__StreamEncoder*, const FLAC__byte data[],
                                                size_t size, uint32_t, uint32_t, void* sink) {
  FlacSink& s = *static_cast<FlacSink*>(sink);
  // Grows only if the write passes the end. With 1000 bytes held and `at` 8, writing 34 bytes
  // replaces 8 to 41 and the size stays 1000.
  if (s.bytes.size() < s.at + size) s.bytes.resize(s.at + size);
  std::memcpy(s.bytes.data() + s.at, data, size);
  s.at += size;
  return FLAC__STREAM_ENCODER_WRITE_STATUS_OK;
}
// Together with flacTell this makes the output seekable; without them libFLAC could not return to
// STREAMINFO to write the final total and MD5.
inline FLAC__StreamEncoderSeekStatus flacSeek(const FLAC__StreamEncoder*, FLAC__uint64 offset,
                                              void* sink) {
  static_cast<FlacSink*>(sink)->at = static_cast<size_t>(offset);
  return FLAC__STREAM_ENCODER_SEEK_STATUS_OK;
}
inline FLAC__StreamEncoderTellStatus flacTell(const FLAC__StreamEncoder*, FLAC__uint64* offset,
                                              void* sink) {
  *offset = static_cast<FlacSink*>(sink)->at;
  return FLAC__STREAM_ENCODER_TELL_STATUS_OK;
}
}  // namespace detail

// Interleaved integer samples (`bits` wide) as FLAC, with the stream's total
// and MD5 signature filled in and `comments` ("NAME=value") in a Vorbis
// comment block; empty on failure.
inline std::vector<uint8_t> encodeFlac(const std::vector<int32_t>& samples, int32_t channels,
                                       int32_t rate, int32_t bits,
                                       const std::vector<std::string>& comments = {}) {
  FLAC__StreamEncoder* encoder = FLAC__stream_encoder_new();
  FLAC__StreamMetadata* commentBlock = nullptr;
  if (!comments.empty()) {
    commentBlock = FLAC__metadata_object_new(FLAC__METADATA_TYPE_VORBIS_COMMENT);
    for (const std::string& text : comments) {
      FLAC__StreamMetadata_VorbisComment_Entry entry;
      entry.length = static_cast<FLAC__uint32>(text.size());
      // The entry's field isn't const, hence the cast; the `true` below makes the library copy the
      // text, so the caller's string is neither changed nor kept.
      entry.entry = reinterpret_cast<FLAC__byte*>(const_cast<char*>(text.c_str()));
      FLAC__metadata_object_vorbiscomment_append_comment(commentBlock, entry, true);
    }
    // The encoder uses this block without owning it, so it is deleted further down, after the
    // encoder is gone.
    FLAC__stream_encoder_set_metadata(encoder, &commentBlock, 1);
  }
  detail::FlacSink sink;
  // FLAC counts frames, not single samples; a leftover part of a frame is dropped.
  const uint32_t frames = static_cast<uint32_t>(samples.size() / static_cast<size_t>(channels));
  // These settings have to come before the init call, as the encoder refuses them once it is
  // running.
  FLAC__stream_encoder_set_channels(encoder, static_cast<uint32_t>(channels));
  FLAC__stream_encoder_set_bits_per_sample(encoder, static_cast<uint32_t>(bits));
  FLAC__stream_encoder_set_sample_rate(encoder, static_cast<uint32_t>(rate));
  FLAC__stream_encoder_set_compression_level(encoder, 5);
  FLAC__stream_encoder_set_total_samples_estimate(encoder, frames);
  bool ok = FLAC__stream_encoder_init_stream(encoder, detail::flacWrite, detail::flacSeek,
                                             detail::flacTell, nullptr,
                                             &sink) == FLAC__STREAM_ENCODER_INIT_STATUS_OK;
  // Skipped if the start failed, and the failure is carried along in `ok`.
  ok = ok && FLAC__stream_encoder_process_interleaved(encoder, samples.data(), frames);
  // Finish stands first so that it runs whatever `ok` says. It writes the last frames and, through
  // flacSeek, the final STREAMINFO, so its own failure counts too.
  ok = FLAC__stream_encoder_finish(encoder) && ok;
  FLAC__stream_encoder_delete(encoder);
  if (commentBlock) FLAC__metadata_object_delete(commentBlock);
  return ok ? sink.bytes : std::vector<uint8_t>{};
}

}  // namespace brindle
