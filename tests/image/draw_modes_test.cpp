// The named drawing modes stand for the numbers the mode table reads, and the
// short forms draw the whole image as the long ones do.
#include "engine/image/draw_modes.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "screen_fixture.h"

namespace brindle {
namespace {

TEST(DrawModes, EachBlenderConstantSelectsItsBlender) {
  const struct {
    int32_t mode;
    Blender blender;
  } pairs[] = {
      {kDrawKeepDestination, blendKeepDestination}, {kDrawNormal, blendNormal},
      {kDrawMultiply, blendMultiply}, {kDrawScreen, blendScreen}, {kDrawDarken, blendDarken},
      {kDrawLighten, blendLighten}, {kDrawDifference, blendDifference},
      {kDrawExclusion, blendExclusion}, {kDrawNegation, blendNegation},
      {kDrawInterpolation, blendInterpolation}, {kDrawLinearLight, blendLinearLight},
      {kDrawAverage, blendAverage}, {kDrawOverlay, blendOverlay},
      {kDrawHardLight, blendHardLight}, {kDrawSoftLight, blendSoftLight},
      {kDrawColorDodge, blendColorDodge}, {kDrawInverseColorDodge, blendInverseColorDodge},
      {kDrawSoftDodge, blendSoftDodge}, {kDrawColorBurn, blendColorBurn},
      {kDrawInverseColorBurn, blendInverseColorBurn}, {kDrawSoftBurn, blendSoftBurn},
      {kDrawReflect, blendReflect}, {kDrawGlow, blendGlow}, {kDrawFreeze, blendFreeze},
      {kDrawHeat, blendHeat}, {kDrawAdditive, blendAdditive},
      {kDrawSubtractive, blendSubtractive}, {kDrawRedChannel, blendRedChannel},
      {kDrawGreenChannel, blendGreenChannel}, {kDrawBlueChannel, blendBlueChannel},
  };
  // The count ties the table to the range checked below: modes 8 to 37 inclusive make 37 - 8 + 1 =
  // 30 pairs. A blender added to the range needs a row here too, or the loop never tries it.
  ASSERT_EQ(std::size(pairs), size_t{30});
  for (const auto& pair : pairs)
    EXPECT_EQ(blenderForMode(pair.mode), pair.blender) << drawModeName(pair.mode);
  EXPECT_EQ(kDrawFirstBlender, 8);
  EXPECT_EQ(kDrawLastBlender, 37);
  EXPECT_EQ(kDrawCustom, 38);
  EXPECT_EQ(kDrawAdd, 7);
}

TEST(DrawModes, EveryModeHasADistinctNameAndOthersNone) {
  std::set<std::string> names;
  for (int32_t mode = 0; mode < kDrawModeCount; ++mode) {
    // This has to stop the test, not just record a failure, because the next line builds a
    // std::string from the name and that is undefined for a null pointer.
    ASSERT_NE(drawModeName(mode), nullptr) << mode;
    names.insert(drawModeName(mode));
  }
  // The set drops duplicates, so two modes sharing a name would leave it smaller than the mode
  // count.
  EXPECT_EQ(names.size(), size_t{kDrawModeCount});
  EXPECT_STREQ(drawModeName(kDrawMultiply), "Multiply");
  EXPECT_STREQ(drawModeName(kDrawAlpha), "Alpha");
  EXPECT_EQ(drawModeName(-1), nullptr);
  // 39 is the number just after kDrawCustom, 38.
  EXPECT_EQ(drawModeName(39), nullptr);
}

using ShortDrawTest = ScreenTest;

TEST_F(ShortDrawTest, ShortFormsDrawTheWholeImageLikeTheLongOnes) {
  PixelBuffer* pattern = patternBuffer(7, 5);
  Image image(pattern, 0, 0, 0, 0);
  // The pattern goes before any drawing, so the image must hold pixels of its own by now.
  destroyPixelBuffer(pattern);
  for (int32_t mode : {int32_t{kDrawCopy}, int32_t{kDrawAlpha}, int32_t{kDrawMultiply}}) {
    PixelBuffer* longForm = createPixelBuffer(12, 9, 0xFF336699u, 32);
    PixelBuffer* shortForm = createPixelBuffer(12, 9, 0xFF336699u, 32);
    drawImage(image, longForm, 3, 2, 0, 0, 0, 0, mode);
    drawImage(image, shortForm, 3, 2, mode);
    EXPECT_EQ(blockBytes(shortForm), blockBytes(longForm)) << drawModeName(mode);
    // Takes the pixels as they stand after the first draw; the second draw then changes this copy
    // and leaves shortForm alone.
    Image onto(shortForm, 0, 0, 0, 0);
    // At -2, 4 the 7 by 5 image covers columns -2 to 4 and rows 4 to 8 of a 12 by 9 target: two
    // columns fall off the left edge, and the last row just fits.
    drawImageOnto(image, onto, -2, 4, mode);
    drawImage(image, longForm, -2, 4, 0, 0, 0, 0, mode);
    EXPECT_EQ(blockBytes(onto.buffer), blockBytes(longForm)) << drawModeName(mode);
    // If onto shared its pixels with shortForm, both would show the second draw and compare equal.
    EXPECT_NE(blockBytes(onto.buffer), blockBytes(shortForm)) << "drawn onto a copy";
    destroyPixelBuffer(longForm);
    destroyPixelBuffer(shortForm);
  }
}

}  // namespace
}  // namespace brindle
