// The sound example's committed sounds: they load (both need resampling),
// last as long as the script says, and the music's loop seam is quiet.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "tests/audio/sound_fixtures.h"

namespace brindle {
namespace {

TEST(ExampleSoundsTest, TheCommittedSoundsLoadAndTheMusicLoopsQuietly) {
  const std::string folder = std::string(BRINDLE_SOURCE_DIR) + "/examples/sound/sounds/";
  Sound blip, music;
  ASSERT_EQ(loadSoundFile(blip, (folder + "blip.wav").c_str()), kTrue);
  ASSERT_EQ(loadSoundFile(music, (folder + "music.wav").c_str()), kTrue);
  EXPECT_NEAR(static_cast<double>(blip.frameCount), 0.15 * kSoundRate, 2.0);
  EXPECT_NEAR(static_cast<double>(music.frameCount), 4.0 * kSoundRate, 2.0);
  // Across the seam, neighbouring samples differ no more than inside a note.
  const int64_t last = music.frameCount - 1;
  EXPECT_LT(std::fabs(music.samples[2 * last] - music.samples[0]), 0.01f);
  EXPECT_LT(std::fabs(music.samples[0]), 0.01f);
}

}  // namespace
}  // namespace brindle
