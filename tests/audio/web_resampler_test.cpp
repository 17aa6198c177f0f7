// The web build's resampler (behind its soxr.h stand-in), built here on the
// desktop: exact values where they are known, the length every input gives,
// and the same output however the input and the output room are cut.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "platform/web/stand_ins/soxr.h"

namespace {

struct Resampler {
  soxr_t r;
  Resampler(double in, double out, unsigned channels) {
    soxr_error_t error = nullptr;
    r = soxr_create(in, out, channels, &error, nullptr, nullptr, nullptr);
  }
  ~Resampler() { soxr_delete(r); }
};

// All of `input` (`channels` a frame) through `r`, taken `inStep` frames and
// given `outStep` frames of room at a time (0: all at once), then the end.
std::vector<float> resample(soxr_t r, const std::vector<float>& input, unsigned channels,
                            size_t inStep, size_t outStep) {
  const size_t frames = input.size() / channels;
  std::vector<float> out;
  size_t taken = 0;
  std::vector<float> room;
  for (;;) {
    const size_t offer = inStep ? std::min(inStep, frames - taken) : frames - taken;
    const size_t space = outStep ? outStep : 4 * frames + 16;
    room.assign(space * channels, 0.0f);
    size_t used = 0, made = 0;
    const bool ending = taken == frames;
    EXPECT_EQ(soxr_process(r, ending ? nullptr : input.data() + taken * channels, offer, &used,
                           room.data(), space, &made),
              nullptr);
    taken += used;
    out.insert(out.end(), room.begin(), room.begin() + static_cast<long>(made * channels));
    if (ending && made == 0) return out;
    if (!ending && used == 0 && made == 0) {
      ADD_FAILURE() << "no progress at " << taken << " of " << frames;
      return out;
    }
  }
}

std::vector<float> noise(size_t count) {
  std::vector<float> samples(count);
  uint32_t seed = 7;
  for (float& s : samples) {
    seed = seed * 1664525u + 1013904223u;
    s = static_cast<float>(static_cast<int32_t>(seed >> 8) - (1 << 23)) / (1 << 23);
  }
  return samples;
}

TEST(WebResampler, GivesTheMixOfTheTwoFramesAroundEachExactPosition) {
  struct Case {
    double in, out;
    std::vector<float> input, expected;
  };
  const Case cases[] = {
      // Twice the rate: the frames and their midpoints; the last held.
      {1, 2, {0, 1, 2}, {0, 0.5f, 1, 1.5f, 2, 2}},
      // The same rate: the frames themselves.
      {48000, 48000, {3, -1, 4, 1}, {3, -1, 4, 1}},
      // Half the rate: every other frame.
      {96000, 48000, {1, 2, 3, 4, 5}, {1, 3, 5}},
      // 3 to 4: positions 0, 3/4, 3/2, 9/4, 3 (held), ceil(4 * 4 / 3) = 6 frames.
      {3, 4, {0, 4, 8, 12}, {0, 3, 6, 9, 12, 12}},
  };
  for (const Case& c : cases) {
    Resampler resampler(c.in, c.out, 1);
    ASSERT_NE(resampler.r, nullptr);
    EXPECT_EQ(resample(resampler.r, c.input, 1, 0, 0), c.expected) << c.in << " to " << c.out;
  }
}

TEST(WebResampler, OutputDoesNotDependOnHowInputAndRoomAreCut) {
  const unsigned channels = 2;
  const std::vector<float> input = noise(2 * 10007);
  const double rates[][2] = {{22050, 48000}, {44100, 48000}, {48000, 48000},
                             {96000, 48000}, {8000, 48000},  {48000, 22050}};
  for (const auto& rate : rates) {
    Resampler whole(rate[0], rate[1], channels);
    const std::vector<float> expected = resample(whole.r, input, channels, 0, 0);
    // ceil(frames x out / in) frames.
    const size_t frames = input.size() / channels;
    const size_t length = static_cast<size_t>(
        (static_cast<uint64_t>(frames) * static_cast<uint64_t>(rate[1]) +
         static_cast<uint64_t>(rate[0]) - 1) /
        static_cast<uint64_t>(rate[0]));
    EXPECT_EQ(expected.size(), length * channels) << rate[0] << " to " << rate[1];
    for (const size_t inStep : {1, 7, 700, 4096}) {
      for (const size_t outStep : {1, 3, 512}) {
        Resampler cut(rate[0], rate[1], channels);
        EXPECT_EQ(resample(cut.r, input, channels, inStep, outStep), expected)
            << rate[0] << " to " << rate[1] << " in " << inStep << ", out " << outStep;
      }
    }
    // Cleared, it starts again as new.
    ASSERT_EQ(soxr_clear(whole.r), nullptr);
    EXPECT_EQ(resample(whole.r, input, channels, 333, 0), expected);
  }
}

TEST(WebResampler, RefusesRatesThatAreNotWholeAndNoChannels) {
  const double bad[][2] = {{0, 48000}, {22050.5, 48000}, {48000, -1}, {3e9, 48000}};
  for (const auto& rate : bad) {
    soxr_error_t error = nullptr;
    EXPECT_EQ(soxr_create(rate[0], rate[1], 2, &error, nullptr, nullptr, nullptr), nullptr);
    EXPECT_NE(error, nullptr);
  }
  soxr_error_t error = nullptr;
  EXPECT_EQ(soxr_create(22050, 48000, 0, &error, nullptr, nullptr, nullptr), nullptr);
  EXPECT_NE(error, nullptr);
}

}  // namespace
