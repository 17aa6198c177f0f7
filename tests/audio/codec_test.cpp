// The Ogg Vorbis and FLAC readers on data the tests encode: FLAC exactly,
// Vorbis by frequency and level; channel orders; cut and damaged streams.
#include <gtest/gtest.h>

#include "tests/audio/codec_writers.h"
#include "tests/audio/sound_fixtures.h"
#include "tests/audio/peak_frequency.h"

namespace brindle {
namespace {

constexpr double kPi = 3.14159265358979323846;

// `channels` sines, channel c at frequencies[c], amplitude `amplitude`.
std::vector<float> tones(int32_t rate, double seconds, const std::vector<double>& frequencies,
                         double amplitude) {
  const int32_t channels = static_cast<int32_t>(frequencies.size());
  std::vector<float> out;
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
  EXPECT_NEAR(static_cast<double>(sound.frameCount), 96000.0, 4.0);
  EXPECT_NEAR(peakFrequency(sound.samples, 2, 0, 16000, 65536, kSoundRate), 440.0, 0.5);
  EXPECT_NEAR(peakFrequency(sound.samples, 2, 1, 16000, 65536, kSoundRate), 1000.0, 0.5);
  const double rms = rmsLevel(sound.samples, 2, 0, 9600, 76800);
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
  const double full = 0.3 / 2.4142, half = 0.3 * 0.7071 / 2.4142, tolerance = 0.01;
  EXPECT_NEAR(level(0, 500), full, tolerance);   // FL
  EXPECT_NEAR(level(0, 700), half, tolerance);   // FC
  EXPECT_NEAR(level(0, 1100), half, tolerance);  // BL
  EXPECT_NEAR(level(1, 900), full, tolerance);   // FR
  EXPECT_NEAR(level(1, 700), half, tolerance);   // FC
  EXPECT_NEAR(level(1, 1300), half, tolerance);  // BR
  for (double absent : {900.0, 1300.0, 1500.0}) EXPECT_LT(level(0, absent), 0.003) << absent;
  for (double absent : {500.0, 1100.0, 1500.0}) EXPECT_LT(level(1, absent), 0.003) << absent;
}

TEST(VorbisTest, CutOrDamagedStreamsAreRefused) {
  const Bytes ogg = encodeVorbis(tones(22050, 1.0, {440}, 0.5), 1, 22050);
  ASSERT_FALSE(ogg.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, ogg.data(), ogg.size()), kTrue);
  const int64_t frames = sound.frameCount;
  for (size_t cut : {ogg.size() - 1, ogg.size() / 2, size_t{60}, size_t{4}}) {
    EXPECT_EQ(loadSoundMemory(sound, ogg.data(), cut), kFalse) << cut;
    EXPECT_EQ(sound.frameCount, frames);
  }
  Bytes damaged = ogg;
  damaged[damaged.size() / 2] ^= 0x55;  // the page's CRC no longer holds
  EXPECT_EQ(loadSoundMemory(sound, damaged.data(), damaged.size()), kFalse);
  Bytes extra = ogg;
  extra.insert(extra.end(), {'O', 'g', 'g', 'S', 0});
  EXPECT_EQ(loadSoundMemory(sound, extra.data(), extra.size()), kFalse);
}

TEST(VorbisTest, ChainedStreamsPlayInTurnWhenTheyShareAFormat) {
  const Bytes first = encodeVorbis(tones(48000, 0.5, {440, 440}, 0.5), 2, 48000, 0.4f, 1);
  const Bytes second = encodeVorbis(tones(48000, 0.25, {880, 880}, 0.5), 2, 48000, 0.4f, 2);
  const Bytes mono = encodeVorbis(tones(48000, 0.25, {880}, 0.5), 1, 48000, 0.4f, 3);
  Bytes chained = first;
  chained.insert(chained.end(), second.begin(), second.end());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, chained.data(), chained.size()), kTrue);
  EXPECT_EQ(sound.frameCount, 36000);
  Bytes mixed = first;
  mixed.insert(mixed.end(), mono.begin(), mono.end());
  EXPECT_EQ(loadSoundMemory(sound, mixed.data(), mixed.size()), kFalse);
  EXPECT_EQ(sound.frameCount, 36000);
}

TEST(FlacTest, SamplesDecodeExactlyAtTheOutputRate) {
  std::vector<int32_t> samples;
  for (int32_t i = 0; i < 10000; ++i) {
    samples.push_back(static_cast<int32_t>(20000 * std::sin(i * 0.01)) + (i % 7));
    samples.push_back(-32768 + (i * 37) % 65536);
  }
  const Bytes flac = encodeFlac(samples, 2, 48000, 16);
  ASSERT_FALSE(flac.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, flac.data(), flac.size()), kTrue);
  ASSERT_EQ(sound.frameCount, 10000);
  for (size_t i = 0; i < samples.size(); ++i)
    ASSERT_EQ(sound.samples[i], static_cast<float>(samples[i]) / 32768.0f) << i;
}

TEST(FlacTest, TwentyFourBitFiveOneFoldsExactly) {
  std::vector<int32_t> samples;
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
  EXPECT_NEAR(static_cast<double>(sound.frameCount), 48000.0, 2.0);
  EXPECT_NEAR(peakFrequency(sound.samples, 2, 0, 8000, 32768, kSoundRate), 1000.0, 0.5);
}

TEST(FlacTest, CutOrDamagedStreamsAreRefused) {
  std::vector<int32_t> samples;
  for (int32_t i = 0; i < 20000; ++i) samples.push_back((i * 7919) % 30000 - 15000);
  const Bytes flac = encodeFlac(samples, 1, 48000, 16);
  ASSERT_FALSE(flac.empty());
  Sound sound;
  ASSERT_EQ(loadSoundMemory(sound, flac.data(), flac.size()), kTrue);
  for (size_t cut : {flac.size() - 1, flac.size() / 2, size_t{42}, size_t{8}}) {
    EXPECT_EQ(loadSoundMemory(sound, flac.data(), cut), kFalse) << cut;
    EXPECT_EQ(sound.frameCount, 20000);
  }
  for (size_t at : {flac.size() / 3, flac.size() - 20}) {
    Bytes damaged = flac;
    damaged[at] ^= 0x10;
    EXPECT_EQ(loadSoundMemory(sound, damaged.data(), damaged.size()), kFalse) << at;
  }
  const Bytes junk = {'f', 'L', 'a', 'C', 0, 0, 0, 0, 1, 2, 3};
  EXPECT_EQ(loadSoundMemory(sound, junk.data(), junk.size()), kFalse);
  const Bytes unknown = {'I', 'D', '3', 4, 0, 0, 0, 0};
  EXPECT_EQ(loadSoundMemory(sound, unknown.data(), unknown.size()), kFalse);
}

}  // namespace
}  // namespace brindle
