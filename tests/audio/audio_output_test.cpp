// The platform's audio output functions: nothing without a backend, the
// headless backend's pull of any block size, and only the installed backend
// ever calling back.
#include <gtest/gtest.h>

#include <vector>

#include "platform/headless/headless_backend.h"

namespace brindle {
namespace {

// Keeps the frame count of each callback in call order, so a test sees both that a call came and
// what size was asked for.
struct Counter {
  std::vector<int32_t> blocks;
};

// Writes two samples a frame, each sample its own index, so a block of 7 frames ends with 13 and a
// short fill would show.
void countingPull(void* context, float* samples, int32_t frames) {
  static_cast<Counter*>(context)->blocks.push_back(frames);
  for (int32_t i = 0; i < 2 * frames; ++i) samples[i] = static_cast<float>(i);
}

TEST(AudioOutputTest, WithoutABackendNothingOpens) {
  ASSERT_EQ(installedBackend(), nullptr);
  Counter counter;
  EXPECT_EQ(openAudio(kAudioRate, kAudioChannels, countingPull, &counter), kFalse);
  EXPECT_EQ(audioIsOpen(), kFalse);
  closeAudio();
  EXPECT_TRUE(counter.blocks.empty());
}

TEST(AudioOutputTest, TheHeadlessBackendCallsBackForBlocksOfAnySize) {
  HeadlessBackend backend;
  ScopedBackend scoped{backend};
  Counter counter;
  // No channels and no callback are both refused, and neither refusal stops the proper open that
  // follows.
  EXPECT_EQ(openAudio(kAudioRate, 0, countingPull, &counter), kFalse);
  EXPECT_EQ(openAudio(kAudioRate, kAudioChannels, nullptr, &counter), kFalse);
  ASSERT_EQ(openAudio(kAudioRate, kAudioChannels, countingPull, &counter), kTrue);
  EXPECT_EQ(audioIsOpen(), kTrue);
  EXPECT_EQ(backend.audioRate, kAudioRate);
  for (int32_t frames : {1, 7, 512, 4000}) {
    const std::vector<float> out = backend.pullAudio(frames);
    ASSERT_EQ(out.size(), static_cast<size_t>(2 * frames));
    // Blocks of 1 and 4000 frames must end with 1 and 7999, the last index countingPull writes.
    EXPECT_EQ(out.back(), static_cast<float>(2 * frames - 1));
  }
  EXPECT_EQ(counter.blocks, (std::vector<int32_t>{1, 7, 512, 4000}));
  closeAudio();
  EXPECT_EQ(audioIsOpen(), kFalse);
  EXPECT_EQ(backend.pullAudio(3), std::vector<float>(6, 0.0f)) << "closed: silence";
  // Still the four blocks from before: the silence after closing came without a callback.
  EXPECT_EQ(counter.blocks.size(), 4u);
  backend.audioAvailable = false;
  EXPECT_EQ(openAudio(kAudioRate, kAudioChannels, countingPull, &counter), kFalse);
}

TEST(AudioOutputTest, ReplacingTheBackendClosesTheOldOnesOutput) {
  HeadlessBackend first, second;
  Counter counter;
  installBackend(&first);
  ASSERT_EQ(openAudio(kAudioRate, kAudioChannels, countingPull, &counter), kTrue);
  installBackend(&first);  // the same one again keeps it open
  EXPECT_EQ(first.audioIsOpen(), kTrue);
  installBackend(&second);
  EXPECT_EQ(first.audioIsOpen(), kFalse);
  EXPECT_EQ(audioIsOpen(), kFalse);
  // Uninstalled before `first` and `second` go out of scope, and so that tests which start by
  // asserting that no backend is installed still hold.
  installBackend(nullptr);
}

}  // namespace
}  // namespace brindle
