// Fading through the alpha channel, with and without a saved alpha.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <vector>

#include "engine/image/draw.h"
#include "engine/image/pixel_access.h"
#include "screen_fixture.h"

namespace brindle {
namespace {

class Opacity : public ScreenTest {
 protected:
  // One row of pixels, white, with the given alphas.
  static void fillAlphas(Image& image, const std::vector<uint8_t>& alphas) {
    ASSERT_TRUE(createImage(image, static_cast<int32_t>(alphas.size()), 1, 0u, 32));
    for (size_t x = 0; x < alphas.size(); ++x) {
      putWord(image, static_cast<int32_t>(x), 0,
              static_cast<uint32_t>(alphas[x]) << 24 | 0xFFFFFFu);
    }
  }
  static std::vector<uint8_t> alphasOf(const Image& image) {
    std::vector<uint8_t> out;
    for (int32_t x = 0; x < image.width; ++x)
      out.push_back(static_cast<uint8_t>(wordAt(image, x, 0) >> 24));
    return out;
  }
  // Whether a copy-mode draw of `image` changes a black target.
  static bool isDrawn(const Image& image) {
    PixelBuffer* target = createPixelBuffer(image.width, image.height, 0u, 32);
    drawImage(image, target, 0, 0, 0, 0, 0, 0, kDrawCopy);
    uint32_t first;
    std::memcpy(&first, target->rows(), 4);
    destroyPixelBuffer(target);
    return first != 0u;
  }
};

TEST_F(Opacity, WithASavedAlphaScalesTheSnapshot) {
  Image image;
  fillAlphas(image, {255, 128, 1, 0});
  saveAlpha(image);
  const struct {
    uint8_t opacity;
    std::vector<uint8_t> alphas;
  } steps[] = {
      {205, {205, 103, 1, 0}},
      {0, {0, 0, 0, 0}},
      {100, {100, 50, 0, 0}},   // 128 * 100/255 = 50.2; 1 * 0.39 rounds to 0
      {255, {255, 128, 1, 0}},  // back to the snapshot exactly
  };
  for (const auto& s : steps) {
    setOpacity(image, s.opacity);
    EXPECT_EQ(getOpacity(image), s.opacity);
    EXPECT_EQ(alphasOf(image), s.alphas) << "opacity " << int(s.opacity);
  }
  setOpacity(image, 0);
  EXPECT_TRUE(isDrawn(image));  // a saved alpha keeps the skip rule off
}

TEST_F(Opacity, WithoutASavedAlphaScalesRelativeToTheOldOpacity) {
  Image image;
  fillAlphas(image, {200, 6, 5, 0});
  setOpacity(image, 100);
  EXPECT_EQ(alphasOf(image), (std::vector<uint8_t>{78, 2, 5, 0}));
  setOpacity(image, 255);
  EXPECT_EQ(alphasOf(image), (std::vector<uint8_t>{199, 2, 5, 0}));
}

TEST_F(Opacity, FadingToZeroKeepsATenthAndHidesTheImage) {
  Image image;
  fillAlphas(image, {255, 255});
  EXPECT_TRUE(isDrawn(image));
  setOpacity(image, 0);
  EXPECT_EQ(alphasOf(image), (std::vector<uint8_t>{25, 25}));
  EXPECT_FALSE(isDrawn(image));
  setOpacity(image, 255);
  EXPECT_EQ(alphasOf(image), (std::vector<uint8_t>{255, 255}));
  EXPECT_TRUE(isDrawn(image));
}

TEST_F(Opacity, ARelativeFadeNeverPassesOpaque) {
  Image image;
  fillAlphas(image, {10});
  setOpacity(image, 100);
  putWord(image, 0, 0, 0xC8FFFFFFu);  // alpha 200 drawn in at opacity 100
  setOpacity(image, 255);             // 200 * 2.55 = 510
  EXPECT_EQ(alphasOf(image), (std::vector<uint8_t>{255}));
}

TEST_F(Opacity, OtherImagesOnlyStoreTheOpacity) {
  Image twoBytes(3, 3, 0x123456u, 16);
  const auto before = bytesOf(twoBytes);
  setOpacity(twoBytes, 40);
  EXPECT_EQ(getOpacity(twoBytes), 40);
  EXPECT_EQ(bytesOf(twoBytes), before);

  Image empty;
  setOpacity(empty, 7);
  EXPECT_EQ(getOpacity(empty), 7);
}

TEST_F(Opacity, ASavedAlphaOfAnotherSizeIsNotRead) {
  Image image;
  fillAlphas(image, {255, 255});
  saveAlpha(image);  // 2 bytes
  // A bigger buffer arrives; the 2-byte snapshot no longer describes it.
  PixelBuffer* old = image.buffer;
  attachBuffer(image, createPixelBuffer(64, 64, 0xC8FFFFFFu, 32));
  destroyPixelBuffer(old);
  setOpacity(image, 100);  // the relative fade instead: 200 -> 78
  EXPECT_EQ(wordAt(image, 63, 63) >> 24, 78u);
  EXPECT_EQ(wordAt(image, 0, 0) >> 24, 78u);

  // A fresh snapshot at the new size is used again.
  saveAlpha(image);
  setOpacity(image, 255);
  EXPECT_EQ(wordAt(image, 63, 63) >> 24, 78u);
}

// A picture wider than one row of its pitch and taller than one row, with a
// different alpha in every pixel: each pixel is faded from its own saved
// byte (kept column by column), and rows are found through the pitch.
TEST_F(Opacity, EachPixelFadesFromItsOwnAlpha) {
  constexpr int32_t kWidth = 5, kHeight = 3;  // pitch 32, not 20
  auto alphaOf = [](int32_t x, int32_t y) { return static_cast<uint32_t>(200 - 40 * x - 10 * y); };
  Image image(kWidth, kHeight, 0u, 32);
  ASSERT_NE(image.pitch, kWidth * 4);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) putWord(image, x, y, alphaOf(x, y) << 24 | 0x123456u);
  saveAlpha(image);
  const auto before = bytesOf(image);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) putWord(image, x, y, 0x00123456u);
  setOpacity(image, 255);  // back to the snapshot exactly
  EXPECT_EQ(bytesOf(image), before);

  // Without the snapshot, each alpha is scaled on its own: 100/255 of it.
  std::free(image.savedAlpha);
  image.savedAlpha = nullptr;
  setOpacity(image, 100);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t x = 0; x < kWidth; ++x) {
      const double f = static_cast<float>(100 / 255.0);
      const double expected = std::nearbyint(alphaOf(x, y) * f);
      EXPECT_EQ(wordAt(image, x, y), static_cast<uint32_t>(expected) << 24 | 0x123456u)
          << x << "," << y;
    }
  // The padding after each row is no pixel and keeps its bytes.
  const auto after = bytesOf(image);
  for (int32_t y = 0; y < kHeight; ++y)
    for (int32_t byte = kWidth * 4; byte < image.pitch; ++byte) {
      const size_t at = sizeof(PixelBuffer) + static_cast<size_t>(y) * image.pitch + byte;
      EXPECT_EQ(after[at], before[at]) << "row " << y << " byte " << byte;
    }
}

// Every alpha against the fade formulas, for pairs of old and new opacity.
TEST_F(Opacity, EveryAlphaMatchesTheFadeFormulas) {
  std::vector<uint8_t> all(256);
  for (int a = 0; a < 256; ++a) all[a] = static_cast<uint8_t>(a);
  const uint8_t opacities[] = {0, 1, 3, 24, 25, 26, 100, 128, 205, 254, 255};
  for (uint8_t from : opacities) {
    for (uint8_t to : opacities) {
      Image relative, saved;
      fillAlphas(relative, all);
      fillAlphas(saved, all);
      saveAlpha(saved);
      relative.opacity = from;
      saved.opacity = from;
      setOpacity(relative, to);
      setOpacity(saved, to);
      const double relativeF =
          static_cast<float>((std::max<int>(to, 25) / 255.0) / (std::max<int>(from, 25) / 255.0));
      const double savedF = static_cast<float>(to / 255.0);
      const auto relativeAlphas = alphasOf(relative), savedAlphas = alphasOf(saved);
      for (int a = 0; a < 256; ++a) {
        const double scaled = std::nearbyint(a * relativeF);
        const int expected = a <= 5 ? a : static_cast<int>(std::min(scaled, 255.0));
        ASSERT_EQ(relativeAlphas[a], expected) << int(from) << "->" << int(to) << " alpha " << a;
        ASSERT_EQ(savedAlphas[a], std::nearbyint(a * savedF)) << int(to) << " alpha " << a;
      }
    }
  }
}

}  // namespace
}  // namespace brindle
