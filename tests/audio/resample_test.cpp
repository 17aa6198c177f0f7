// Resampling at load: a sine keeps its frequency (the strongest one found) and
// its level from every common rate; nothing beyond the output's band folds
// back; a sound at the output rate keeps its samples bit for bit.
#include <gtest/gtest.h>

#include "tests/audio/sound_fixtures.h"
#include "tests/audio/peak_frequency.h"

namespace brindle {
namespace {

std::vector<float> sine(int32_t rate, double seconds, double frequency, double amplitude,
                        double secondFrequency = 0, double secondAmplitude = 0) {
  const double pi = 3.14159265358979323846;
  std::vector<float> out;
  const int64_t frames = static_cast<int64_t>(rate * seconds);
  for (int64_t i = 0; i < frames; ++i) {
    const double t = static_cast<double>(i) / rate;
    out.push_back(static_cast<float>(amplitude * std::sin(2 * pi * frequency * t) +
                                     secondAmplitude * std::sin(2 * pi * secondFrequency * t)));
  }
  return out;
}

TEST(ResampleTest, ASineKeepsItsFrequencyAndLevelFromEveryRate) {
  for (int32_t rate : {8000, 11025, 22050, 44100, 96000, 192000}) {
    const double frequency = 1000.0;
    Sound sound;
    const Bytes wav = floatWav(sine(rate, 1.0, frequency, 0.5), 1, static_cast<uint32_t>(rate));
    ASSERT_EQ(loadSoundMemory(sound, wav.data(), wav.size()), kTrue) << rate;
    EXPECT_NEAR(static_cast<double>(sound.frameCount), 48000.0, 2.0) << rate;
    const double peak = peakFrequency(sound.samples, 2, 0, 8000, 32768, kSoundRate);
    EXPECT_NEAR(peak, frequency, 0.5) << rate;
    EXPECT_NEAR(peakFrequency(sound.samples, 2, 1, 8000, 32768, kSoundRate), frequency, 0.5);
    // Level: 0.5 / sqrt(2) within 0.05 dB, away from the ends.
    const double rms = rmsLevel(sound.samples, 2, 0, 4800, 38400);
    EXPECT_NEAR(20 * std::log10(rms / (0.5 / std::sqrt(2.0))), 0.0, 0.05) << rate;
  }
}

TEST(ResampleTest, DownsamplingRemovesWhatTheOutputCannotCarry) {
  // 1 kHz plus 30 kHz at 96 kHz: at 48 kHz the 30 kHz tone would fold to 18 kHz.
  Sound sound;
  const Bytes wav = floatWav(sine(96000, 1.0, 1000, 0.4, 30000, 0.4), 1, 96000);
  ASSERT_EQ(loadSoundMemory(sound, wav.data(), wav.size()), kTrue);
  EXPECT_NEAR(toneLevel(sound.samples, 2, 0, 4800, 32768, 1000, kSoundRate), 0.4, 0.01);
  EXPECT_LT(toneLevel(sound.samples, 2, 0, 4800, 32768, 18000, kSoundRate), 1e-4);
}

TEST(ResampleTest, ASoundAtTheOutputRateIsNotResampled) {
  std::vector<float> samples = sine(48000, 0.1, 440, 0.9);
  samples[100] = 1.75f;  // a resampler would smear this
  Sound sound;
  const Bytes wav = floatWav(samples, 1, 48000);
  ASSERT_EQ(loadSoundMemory(sound, wav.data(), wav.size()), kTrue);
  ASSERT_EQ(sound.frameCount, static_cast<int64_t>(samples.size()));
  for (size_t i = 0; i < samples.size(); ++i) {
    ASSERT_EQ(sound.samples[2 * i], samples[i]) << i;
    ASSERT_EQ(sound.samples[2 * i + 1], samples[i]) << i;
  }
}

}  // namespace
}  // namespace brindle
