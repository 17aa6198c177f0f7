// Linked records: caching, dropping by setters, and chains released with
// their owner (the sanitiser build checks that nothing leaks).
#include <gtest/gtest.h>

#include "engine/colour/colour.h"

namespace brindle {
namespace {

TEST(ColourLinks, GetHslCachesTheConversionAndItsRgbCopy) {
  RgbColor colour(255, 128, 0);
  EXPECT_EQ(colour.hsl, nullptr);
  HslColor& hsl = colour.getHsl();
  EXPECT_EQ(colour.hsl, &hsl);
  EXPECT_EQ(hsl.h, 30);
  // The conversion linked a copy of the RGB values, itself unlinked.
  ASSERT_NE(hsl.rgb, nullptr);
  EXPECT_EQ(hsl.rgb->r, 255);
  EXPECT_EQ(hsl.rgb->g, 128);
  EXPECT_EQ(hsl.rgb->b, 0);
  EXPECT_EQ(hsl.rgb->hsl, nullptr);

  // A second call returns the same record without converting again.
  hsl.h = 77;
  EXPECT_EQ(&colour.getHsl(), &hsl);
  EXPECT_EQ(colour.getHsl().h, 77);
}

TEST(ColourLinks, SettersDropTheLinkAndTheNextGetConvertsAfresh) {
  RgbColor colour(255, 0, 0);
  colour.getHsl();
  colour.setR(0);
  EXPECT_EQ(colour.hsl, nullptr);
  colour.setG(255);
  EXPECT_EQ(colour.getHsl().h, 120);

  colour.getHsl();
  colour.setFromPixel(0xFF0000FFu);
  EXPECT_EQ(colour.hsl, nullptr);

  HslColor hsl(240, 100, 50);
  EXPECT_EQ(hsl.getRgb().b, 255);
  hsl.setH(0);
  EXPECT_EQ(hsl.rgb, nullptr);
  EXPECT_EQ(hsl.getRgb().r, 255);
  hsl.setS(0);
  EXPECT_EQ(hsl.rgb, nullptr);
  hsl.getRgb();
  hsl.setL(0);
  EXPECT_EQ(hsl.rgb, nullptr);
}

TEST(ColourLinks, ConversionsLeaveTheLinkHoldingTheExactSource) {
  RgbColor colour(1, 2, 3);
  colour.setHslValues(210, 50, 8);
  ASSERT_NE(colour.hsl, nullptr);
  EXPECT_EQ(colour.hsl->h, 210);
  EXPECT_EQ(colour.hsl->s, 50);
  EXPECT_EQ(colour.hsl->l, 8);
  EXPECT_EQ(colour.hsl->rgb, nullptr);
  EXPECT_EQ(colour.b, 31);

  HslColor hsl(0, 0, 0);
  hsl.setRgbValues(10, 20, 30);
  ASSERT_NE(hsl.rgb, nullptr);
  EXPECT_EQ(hsl.rgb->b, 30);  // the source, not the round trip's 31
  EXPECT_EQ(hsl.toPixel(), 0xFF0A141Eu);

  // Converting again through an existing link drops the link's own link.
  HslColor& linked = colour.getHsl();
  linked.getRgb();
  ASSERT_NE(linked.rgb, nullptr);
  colour.setHslValues(0, 100, 50);
  EXPECT_EQ(&colour.getHsl(), &linked);
  EXPECT_EQ(linked.rgb, nullptr);
  EXPECT_EQ(colour.r, 255);
}

TEST(ColourLinks, SetFromTakesTheOtherRecordsValues) {
  HslColor source(120, 100, 25);
  RgbColor colour(0, 0, 0);
  colour.setFromHsl(source);
  EXPECT_EQ(colour.g, 128);
  EXPECT_EQ(colour.hsl->h, 120);

  HslColor back(0, 0, 0);
  back.setFromRgb(colour);
  EXPECT_EQ(back.h, 120);
  EXPECT_EQ(back.s, 100);
  EXPECT_EQ(back.l, 25);

  // A record's own link as the source.
  colour.setFromHsl(colour.getHsl());
  EXPECT_EQ(colour.g, 128);
  back.setFromRgb(back.getRgb());
  EXPECT_EQ(back.h, 120);
}

TEST(ColourLinks, LongChainsAreReleasedWithTheirOwner) {
  auto* owner = new RgbColor(10, 20, 30);
  RgbColor* rgb = owner;
  for (int i = 0; i < 20; ++i) rgb = &rgb->getHsl().getRgb().getHsl().getRgb();
  // Twenty-odd links deep; dropping the first releases them all.
  owner->setB(31);
  EXPECT_EQ(owner->hsl, nullptr);
  for (int i = 0; i < 20; ++i) owner->getHsl().getRgb().getHsl();
  delete owner;
}

}  // namespace
}  // namespace brindle
