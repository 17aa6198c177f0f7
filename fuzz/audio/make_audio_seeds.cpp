// Writes small seed files for fuzz_audio into a folder: WAV in every sample
// format and layout, with LIST chunks and odd sizes, plus Ogg Vorbis and FLAC
// made by the real encoders (mono, stereo, 5.1; several rates; loop points
// in Vorbis comments).
//   make_audio_seeds <folder>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "tests/audio/codec_writers.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Low byte first, as WAV stores its numbers. Bits above the lower 16 are dropped, so put32 can
// pass its high half simply shifted down.
void put16(Bytes& out, uint32_t v) {
  out.push_back(static_cast<uint8_t>(v));
  out.push_back(static_cast<uint8_t>(v >> 8));
}
void put32(Bytes& out, uint32_t v) {
  put16(out, v & 0xFFFF);
  put16(out, v >> 16);
}

// Builds the fmt, LIST and data chunks in memory and joins them last, so that each size field is
// taken from bytes already laid out.
Bytes wav(uint16_t tag, uint16_t channels, uint32_t rate, uint16_t bits, size_t frames,
          bool extensible, bool list) {
  Bytes fmt;
  put16(fmt, extensible ? 0xFFFE : tag);
  put16(fmt, channels);
  put32(fmt, rate);
  put32(fmt, rate * channels * bits / 8);
  put16(fmt, static_cast<uint16_t>(channels * bits / 8));
  put16(fmt, bits);
  // The extension is 22 bytes: valid bits, a channel mask and a 16-byte format id whose first two
  // bytes are the real tag, since 0xFFFE has taken the tag's usual place. With it fmt grows from
  // 16 to 40 bytes.
  if (extensible) {
    put16(fmt, 22);
    put16(fmt, bits);
    // One mask bit per channel: six set in 0x3F, eight in 0x63F. Mono and stereo name no speaker
    // positions.
    put32(fmt, channels == 6 ? 0x3F : channels == 8 ? 0x63F : 0);
    put16(fmt, tag);
    const uint8_t tail[14] = {0, 0, 0, 0, 0x10, 0, 0x80, 0, 0, 0xAA, 0, 0x38, 0x9B, 0x71};
    fmt.insert(fmt.end(), tail, tail + 14);
  }
  Bytes data;
  // A fixed byte pattern, whatever the sample format, so every run writes the same seeds.
  for (size_t i = 0; i < frames * channels * bits / 8; ++i)
    data.push_back(static_cast<uint8_t>((i * 37 + 11) ^ (i >> 3)));
  Bytes body{'W', 'A', 'V', 'E'};
  auto chunk = [&body](const char* id, const Bytes& b) {
    body.insert(body.end(), id, id + 4);
    put32(body, static_cast<uint32_t>(b.size()));
    body.insert(body.end(), b.begin(), b.end());
    // The pad byte is not in the chunk's own size but does count in the RIFF size. The 13-byte
    // LIST below is the chunk that needs it.
    if (b.size() & 1) body.push_back(0);
  };
  if (list) chunk("LIST", Bytes{'I', 'N', 'F', 'O', 'I', 'N', 'A', 'M', 1, 0, 0, 0, 'x'});
  chunk("fmt ", fmt);
  chunk("data", data);
  Bytes out{'R', 'I', 'F', 'F'};
  // Counts everything after this field: 64 for plain 8-bit mono with its LIST (4 + 22 + 24 + 14),
  // in a file of 72 bytes.
  put32(out, static_cast<uint32_t>(body.size()));
  out.insert(out.end(), body.begin(), body.end());
  return out;
}

// The folder must already exist, as fopen creates none.
void save(const std::string& path, const Bytes& bytes) {
  FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return;
  std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  // Numbers run on across formats: 48 WAV files take 0 to 47, the encoded ones 48 to 71.
  int count = 0;
  const struct {
    uint16_t tag, bits;
  } formats[] = {{1, 8}, {1, 16}, {1, 24}, {1, 32}, {3, 32}, {3, 64}};
  for (const auto& f : formats)
    for (uint16_t channels : {1, 2, 6, 8})
      for (bool extensible : {false, true})
        save(folder + "/seed" + std::to_string(count++) + ".wav",
             wav(f.tag, channels, channels == 2 ? 44100 : 48000, f.bits, 5 + channels, extensible,
                 channels == 1));
  for (int32_t channels : {1, 2, 6}) {
    for (int32_t rate : {22050, 48000}) {
      std::vector<float> floats;
      std::vector<int32_t> ints;
      for (int32_t i = 0; i < 3000; ++i)
        for (int32_t c = 0; c < channels; ++c) {
          // Each channel has its own pitch, so swapped channels would differ. The peak of 0.5
          // becomes at most 15000, within 16 bits.
          const double s = 0.5 * std::sin(0.02 * i * (c + 1));
          floats.push_back(static_cast<float>(s));
          ints.push_back(static_cast<int32_t>(s * 30000));
        }
      save(folder + "/seed" + std::to_string(count++) + ".ogg",
           brindle::encodeVorbis(floats, channels, rate, 0.0f));
      save(folder + "/seed" + std::to_string(count++) + ".flac",
           brindle::encodeFlac(ints, channels, rate, 16));
      // With loop points, for music's reading of them.
      const std::vector<std::string> loop = {"LOOPSTART=100", "LOOPEND=2500"};
      save(folder + "/seed" + std::to_string(count++) + ".ogg",
           brindle::encodeVorbis(floats, channels, rate, 0.0f, 77, loop));
      save(folder + "/seed" + std::to_string(count++) + ".flac",
           brindle::encodeFlac(ints, channels, rate, 16, loop));
    }
  }
  return 0;
}
