// The Ogg Vorbis and FLAC readers on data the tests encode: FLAC exactly,
// Vorbis by frequency and level; channel orders; cut and damaged streams.
#include <gtest/gtest.h>

#include <cstring>

#include "platform/last_error.h"
#include "tests/audio/codec_writers.h"
#include "tests/audio/peak_frequency.h"
#include "tests/audio/sound_fixtures.h"

namespace brindle {
namespace {

// Spelled out here because standard C++ promises no M_PI in <cmath>.
constexpr double kPi = 3.14159265358979323846;

// `channels` sines, channel c at frequencies[c], amplitude `amplitude`.
std::vector<float> tones(int32_t rate, double seconds, const std::vector<double>& frequencies,
                         double amplitude) {
  // The number of frequencies sets the channel count, so the caller has to encode with the same
  // number.
  const int32_t channels = static_cast<int32_t>(frequencies.size());
  std::vector<float> out;
  // A fraction of a frame is dropped; 44100 Hz for 2.0 seconds gives 88200 frames.
  const int64_t frames = static_cast<int64_t>(rate * seconds);
  for (int64_t i = 0; i < frames; ++i)
    for (int32_t c = 0; c < channels; ++c)
      out.push_back(static_cast<float>(amplitude * std::sin(2 * kPi * frequencies[c] * i / rate)));
  return out;
}

TEST(VorbisTest, AStereoStreamKeepsEachSidesFrequencyAndLevel) {
  const Bytes ogg = encodeVorbis(tones(44100, 2.0, {440, 1000}, 0.5), 2, 44100);
  ASSERT_FALSE(ogg.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, ogg.data(), ogg.size()), kTrue);
  // 88200 frames at 44100 Hz are two seconds, hence 96000 at the output's 48000 Hz; the 4 frames
  // of slack are for the resampling.
  EXPECT_NEAR(static_cast<double>(sound.frameCount), 96000.0, 4.0);
  EXPECT_NEAR(peakFrequency(sound.samples, 2, 0, 16000, 65536, kSoundRate), 440.0, 0.5);
  EXPECT_NEAR(peakFrequency(sound.samples, 2, 1, 16000, 65536, kSoundRate), 1000.0, 0.5);
  const double rms = rmsLevel(sound.samples, 2, 0, 9600, 76800);
  // A sine of amplitude 0.5 has an RMS of 0.5 / sqrt(2), about 0.354. The ratio is taken in
  // decibels, and 0.3 dB allows an error of about 3.5 percent, as Vorbis is lossy.
  EXPECT_NEAR(20 * std::log10(rms / (0.5 / std::sqrt(2.0))), 0.0, 0.3);
}

TEST(VorbisTest, FiveOneFoldsFromVorbisChannelOrder) {
  // Vorbis order: FL FC FR BL BR LFE, each its own tone.
  const std::vector<double> frequencies = {500, 700, 900, 1100, 1300, 1500};
  const Bytes ogg = encodeVorbis(tones(48000, 1.0, frequencies, 0.3), 6, 48000, 0.5f);
  ASSERT_FALSE(ogg.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, ogg.data(), ogg.size()), kTrue);
  auto level = [&](int32_t side, double frequency) {
    return toneLevel(sound.samples, 2, side, 4800, 32768, frequency, kSoundRate);
  };
  // Each side is its front plus 0.7071 of the centre and of its back channel, divided by the sum
  // of those weights, 1 + 2 * 0.7071 = 2.4142, so that three full-scale channels together stay
  // within 1. At amplitude 0.3 the front comes to about 0.124 and the other two to about 0.088.
  const double full = 0.3 / 2.4142, half = 0.3 * 0.7071 / 2.4142, tolerance = 0.01;
  EXPECT_NEAR(level(0, 500), full, tolerance);   // FL
  EXPECT_NEAR(level(0, 700), half, tolerance);   // FC
  EXPECT_NEAR(level(0, 1100), half, tolerance);  // BL
  EXPECT_NEAR(level(1, 900), full, tolerance);   // FR
  EXPECT_NEAR(level(1, 700), half, tolerance);   // FC
  EXPECT_NEAR(level(1, 1300), half, tolerance);  // BR
  // The other side's front and back must not leak in, and the LFE's 1500 Hz must be missing from
  // both sides. A reader that took the channels in another order would fail here even if the
  // levels above happened to fit.
  for (double absent : {900.0, 1300.0, 1500.0}) EXPECT_LT(level(0, absent), 0.003) << absent;
  for (double absent : {500.0, 1100.0, 1500.0}) EXPECT_LT(level(1, absent), 0.003) << absent;
}

TEST(VorbisTest, CutOrDamagedStreamsAreRefused) {
  const Bytes ogg = encodeVorbis(tones(22050, 1.0, {440}, 0.5), 1, 22050);
  ASSERT_FALSE(ogg.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, ogg.data(), ogg.size()), kTrue);
  const int64_t frames = sound.frameCount;
  // The cuts lose just the last byte, half the stream, nearly the whole of it, and all but the
  // four-byte "OggS" mark. The first Vorbis page takes 58 bytes, so 60 ends two bytes into the
  // second.
  for (size_t cut : {ogg.size() - 1, ogg.size() / 2, size_t{60}, size_t{4}}) {
    EXPECT_EQ(loadSoundMemory(sound, ogg.data(), cut), kFalse) << cut;
    // A failed load leaves the sound as the last good load made it.
    EXPECT_EQ(sound.frameCount, frames);
  }
  Bytes damaged = ogg;
  damaged[damaged.size() / 2] ^= 0x55;  // the page's CRC no longer holds
  EXPECT_EQ(loadSoundMemory(sound, damaged.data(), damaged.size()), kFalse);
  Bytes extra = ogg;
  // Five bytes that open like another page but are too few for a page header: what follows a
  // complete stream has to be whole too.
  extra.insert(extra.end(), {'O', 'g', 'g', 'S', 0});
  EXPECT_EQ(loadSoundMemory(sound, extra.data(), extra.size()), kFalse);
}

TEST(VorbisTest, ChainedStreamsPlayInTurnWhenTheyShareAFormat) {
  // The three streams get serial numbers 1, 2 and 3, because chained Ogg streams are told apart by
  // their serials.
  const Bytes first = encodeVorbis(tones(48000, 0.5, {440, 440}, 0.5), 2, 48000, 0.4f, 1);
  const Bytes second = encodeVorbis(tones(48000, 0.25, {880, 880}, 0.5), 2, 48000, 0.4f, 2);
  const Bytes mono = encodeVorbis(tones(48000, 0.25, {880}, 0.5), 1, 48000, 0.4f, 3);
  Bytes chained = first;
  chained.insert(chained.end(), second.begin(), second.end());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, chained.data(), chained.size()), kTrue);
  // 24000 + 12000 frames, exact because 48000 Hz input needs no resampling.
  EXPECT_EQ(sound.frameCount, 36000);
  Bytes mixed = first;
  // Two channels followed by one: the second stream's format differs, so the whole file is refused
  // and not just its tail.
  mixed.insert(mixed.end(), mono.begin(), mono.end());
  EXPECT_EQ(loadSoundMemory(sound, mixed.data(), mixed.size()), kFalse);
  EXPECT_EQ(sound.frameCount, 36000);
}

TEST(FlacTest, SamplesDecodeExactlyAtTheOutputRate) {
  std::vector<int32_t> samples;
  for (int32_t i = 0; i < 10000; ++i) {
    // The left side is a smooth sine with a small ripple. The right starts at -32768 and climbs by
    // 37 a frame, wrapping modulo 65536, so it sweeps the 16-bit range several times.
    samples.push_back(static_cast<int32_t>(20000 * std::sin(i * 0.01)) + (i % 7));
    samples.push_back(-32768 + (i * 37) % 65536);
  }
  const Bytes flac = encodeFlac(samples, 2, 48000, 16);
  ASSERT_FALSE(flac.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, flac.data(), flac.size()), kTrue);
  ASSERT_EQ(sound.frameCount, 10000);
  // A 16-bit integer divided by a power of two is exact in a float, so equality is asked for and
  // not nearness.
  for (size_t i = 0; i < samples.size(); ++i)
    ASSERT_EQ(sound.samples[i], static_cast<float>(samples[i]) / 32768.0f) << i;
}

TEST(FlacTest, TwentyFourBitFiveOneFoldsExactly) {
  std::vector<int32_t> samples;
  // In FLAC's order: FL FR FC LFE BL BR. The LFE has the largest value, so even a small share of
  // it in the result would be seen. Over 300 frames it falls by 400 a frame to 7880400, and the
  // values stay inside 24 bits.
  const int32_t frame[6] = {4000000, -2000000, 1000000, 8000000, 600000, -300000};
  for (int32_t i = 0; i < 300; ++i)
    for (int32_t c = 0; c < 6; ++c) samples.push_back(frame[c] - i * 100 * (c + 1));
  const Bytes flac = encodeFlac(samples, 6, 48000, 24);
  ASSERT_FALSE(flac.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, flac.data(), flac.size()), kTrue);
  ASSERT_EQ(sound.frameCount, 300);
  for (int32_t i = 0; i < 300; ++i) {
    float v[6];
    for (int32_t c = 0; c < 6; ++c) v[c] = static_cast<float>(samples[i * 6 + c]) / 8388608.0f;
    // Left takes channels 0, 2 and 4, right takes 1, 2 and 5; channel 3, the LFE, is left out. The
    // comparison is exact, so a reader that adds or scales in another order can fail by a rounding
    // step.
    ASSERT_EQ(sound.samples[2 * i], (v[0] + 0.7071f * (v[2] + v[4])) / 2.4142f) << i;
    ASSERT_EQ(sound.samples[2 * i + 1], (v[1] + 0.7071f * (v[2] + v[5])) / 2.4142f) << i;
  }
}

TEST(FlacTest, OtherRatesAreResampled) {
  std::vector<int32_t> samples;
  for (int32_t i = 0; i < 44100; ++i)
    samples.push_back(static_cast<int32_t>(16384 * std::sin(2 * kPi * 1000 * i / 44100.0)));
  const Bytes flac = encodeFlac(samples, 1, 44100, 16);
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, flac.data(), flac.size()), kTrue);
  // One second in, one second out: 44100 frames become about 48000.
  EXPECT_NEAR(static_cast<double>(sound.frameCount), 48000.0, 2.0);
  // The file is mono, yet the samples are read as two per frame: a loaded sound is stereo.
  EXPECT_NEAR(peakFrequency(sound.samples, 2, 0, 8000, 32768, kSoundRate), 1000.0, 0.5);
}

TEST(FlacTest, CutOrDamagedStreamsAreRefused) {
  std::vector<int32_t> samples;
  // Jumps about between -15000 and 14999 (-15000, then -7081, then 838), so the frames hold real
  // data for the cuts and flipped bits below to hit.
  for (int32_t i = 0; i < 20000; ++i) samples.push_back((i * 7919) % 30000 - 15000);
  const Bytes flac = encodeFlac(samples, 1, 48000, 16);
  ASSERT_FALSE(flac.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, flac.data(), flac.size()), kTrue);
  // 42 bytes are the mark (4), a block header (4) and STREAMINFO (34), so that cut ends right
  // where the header data does; 8 stops before STREAMINFO's content.
  for (size_t cut : {flac.size() - 1, flac.size() / 2, size_t{42}, size_t{8}}) {
    EXPECT_EQ(loadSoundMemory(sound, flac.data(), cut), kFalse) << cut;
    EXPECT_EQ(sound.frameCount, 20000);
  }
  // One flipped bit a third of the way in, and one near the end. FLAC's frames carry checksums, so
  // a change of a single bit can be noticed.
  for (size_t at : {flac.size() / 3, flac.size() - 20}) {
    Bytes damaged = flac;
    damaged[at] ^= 0x10;
    EXPECT_EQ(loadSoundMemory(sound, damaged.data(), damaged.size()), kFalse) << at;
  }
  // The right mark, then a STREAMINFO header that gives a length of 0, and three stray bytes.
  const Bytes junk = {'f', 'L', 'a', 'C', 0, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(loadSoundMemory(sound, junk.data(), junk.size()), kFalse);
  // Starts with neither the "OggS" nor the "fLaC" mark.
  const Bytes unknown = {'I', 'D', '3', 4, 0, 0, 0, 0};
  EXPECT_EQ(loadSoundMemory(sound, unknown.data(), unknown.size()), kFalse);
}

// STREAMINFO's 36-bit total of a FLAC file the encoder wrote, replaced.
Bytes withFlacTotal(Bytes flac, uint64_t total) {
  // "fLaC", the block header, then 10 bytes before the rate, channels, bits
  // and total: 20 + 3 + 5 + 36 bits.
  uint8_t* p = flac.data() + 18;
  // Rate, channels and bits fill 28 bits, three and a half bytes, so the total's top 4 bits share
  // p[3] with the end of the bit depth; the mask keeps that upper half.
  p[3] = static_cast<uint8_t>((p[3] & 0xF0) | ((total >> 32) & 0x0F));
  // The low 32 bits, highest byte first: 134217729 is 0x08000001 and is stored as 08 00 00 01.
  for (int32_t i = 0; i < 4; ++i) p[4 + i] = static_cast<uint8_t>(total >> (24 - 8 * i));
  return flac;
}

TEST(FlacTest, ALengthPastWhatTheFileMayCostIsRefusedBeforeDecoding) {
  // Six million frames of silence: constant blocks, a few bytes each, so
  // the file is tiny and would decode to 46 MiB.
  const int64_t frames = 6000000;
  const Bytes silent =
      encodeFlac(std::vector<int32_t>(static_cast<size_t>(frames), 0), 1, 48000, 16);
  ASSERT_FALSE(silent.empty());
  // Checks the fixture itself: if the encoder made a larger file, the budget could cover it and
  // the refusals below would prove nothing.
  ASSERT_LT(soundFrameBudget(silent.size()), frames) << silent.size() << " bytes";
  Sound sound;
  const auto refusedFor = [&](const Bytes& flac, const char* reason) {
    // The error text is overwritten first, so a reason left by an earlier call can't satisfy the
    // search below.
    setLastError("none");
    const Truth loaded = loadSoundMemory(sound, flac.data(), flac.size());
    EXPECT_EQ(loaded, kFalse);
    EXPECT_NE(std::strstr(lastError(), reason), nullptr) << lastError();
    // `sound` has held nothing so far, and a refusal must leave it that way. This works because
    // the one load that succeeds comes after the calls of this lambda.
    EXPECT_EQ(sound.samples, nullptr);
  };
  // Told by STREAMINFO: nothing is decoded; the reason names the total.
  refusedFor(silent, "6000000 frames at 48000 Hz, longer than");
  // A total past the engine's whole limit, on a file that really is short.
  const Bytes shortFile = encodeFlac(std::vector<int32_t>(20000, 7), 1, 48000, 16);
  refusedFor(withFlacTotal(shortFile, kMaxSoundFrames + 1), "134217729 frames at 48000 Hz");
  // No total (0: unknown): decoding stops at the budget, not at the limit.
  refusedFor(withFlacTotal(silent, 0), "the most its file's size allows");
  // Within the budget a silent file loads; the floor covers any small file.
  const Bytes shorter =
      encodeFlac(std::vector<int32_t>(static_cast<size_t>(kSoundFloorFrames), 0), 1, 48000, 16);
  // Exactly the floor's length, which fits whatever the file's size, since the budget starts at
  // the floor and grows from there.
  ASSERT_EQ(loadSoundMemory(sound, shorter.data(), shorter.size()), kTrue) << lastError();
  EXPECT_EQ(sound.frameCount, kSoundFloorFrames);
}

TEST(SoundBudgetTest, AFloorThenAKibibyteOfSamplesPerByteUpToTheLimit) {
  EXPECT_EQ(soundFrameBudget(0), kSoundFloorFrames);
  // 128 frames for each byte of the file; a frame is two floats, 8 bytes, which makes the
  // kibibyte.
  EXPECT_EQ(soundFrameBudget(1000), kSoundFloorFrames + 128000);
  // 2^20 bytes times 128 is 2^27 frames, which is the limit already before the floor is added.
  EXPECT_EQ(soundFrameBudget(size_t{1} << 20), kMaxSoundFrames);
  // Multiplied out, this size would overflow size_t, so the limit has to be applied without
  // wrapping round to a small budget.
  EXPECT_EQ(soundFrameBudget(SIZE_MAX), kMaxSoundFrames);
}

TEST(VorbisTest, ALengthPastWhatTheFileMayCostIsRefusedBeforeDecoding) {
  // Two minutes of silence at the lowest quality: about 13 KB of Vorbis for
  // 46 MB of samples.
  const Bytes vorbis = encodeVorbis(std::vector<float>(48000 * 120, 0.0f), 1, 48000, -0.1f);
  ASSERT_FALSE(vorbis.empty());
  ASSERT_LT(soundFrameBudget(vorbis.size()), 48000 * 120) << vorbis.size() << " bytes";
  Sound sound;
  EXPECT_EQ(loadSoundMemory(sound, vorbis.data(), vorbis.size()), kFalse);
  // The reason names the length, 48000 * 120 = 5760000 frames.
  EXPECT_NE(std::strstr(lastError(), "5760000 frames at 48000 Hz"), nullptr) << lastError();
}

}  // namespace
}  // namespace brindle
