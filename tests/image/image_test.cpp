// The Image record: construction, copying parts, releasing, attaching and
// comparing.
#include "engine/image/image.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "screen_fixture.h"

namespace brindle {
namespace {

using ImageTest = ScreenTest;

// A new Image is all zeros except for opacity, which starts at 255. Later tests rely on this: an
// image whose construction failed still reports width 0, and an unopened one has a null buffer
// that copying refuses.
TEST_F(ImageTest, FreshImageIsEmptyAndOpaque) {
  Image image;
  EXPECT_EQ(getWidth(image), 0);
  EXPECT_EQ(getHeight(image), 0);
  EXPECT_EQ(getBytesPerPixel(image), 0);
  EXPECT_EQ(getPitch(image), 0);
  EXPECT_EQ(getBuffer(image), nullptr);
  EXPECT_EQ(image.savedAlpha, nullptr);
  EXPECT_EQ(getOpacity(image), 255);
}

// The pitch is the row's bytes rounded up to a multiple of 16: 5 pixels of 4 bytes make 20, stored
// as 32. createImage gives up the old buffer before it checks the request, so a refused size
// leaves no buffer but keeps the old size fields.
TEST_F(ImageTest, CreateImageTakesFieldsFromTheNewBuffer) {
  Image image(5, 3, 0x11223344u, 32);
  ASSERT_NE(getBuffer(image), nullptr);
  EXPECT_EQ(getWidth(image), 5);
  EXPECT_EQ(getHeight(image), 3);
  EXPECT_EQ(getBytesPerPixel(image), 4);
  EXPECT_EQ(getPitch(image), 32);
  // Pixel (4, 2) is the last one, so this shows that the fill reaches the end of the last row
  // across the padded pitch.
  EXPECT_EQ(pixelAt(getBuffer(image), 4, 2), 0x11223344u);

  image.opacity = 77;
  EXPECT_EQ(createImage(image, 0, 3, 0, 32), kFalse);  // released, then refused
  EXPECT_EQ(getBuffer(image), nullptr);
  EXPECT_EQ(getWidth(image), 5);
  EXPECT_EQ(getOpacity(image), 77);
  // The size is valid here, so it is the depth of 24 bits that is refused. The 8-bit request after
  // it succeeds from the released state, and its 2-byte rows take a pitch of 16.
  EXPECT_EQ(createImage(image, 2, 2, 0, 24), kFalse);
  EXPECT_EQ(createImage(image, 2, 2, 0, 8), kTrue);
  EXPECT_EQ(getBytesPerPixel(image), 1);
  EXPECT_EQ(getPitch(image), 16);
}

// Parts of a 100 by 20 pattern buffer: where each copied pixel comes from.
struct CopyCase {
  int32_t sourceX, sourceY, sourceWidth, sourceHeight;
  int32_t width, height, pitch;
};

// The image always gets the requested size, or the source's where the request is below 1, while
// only the part that overlaps the source is copied. The clamping happens on the corners, so an
// out-of-range part still copies at least one edge pixel.
TEST_F(ImageTest, CopyFromBufferCopiesTheClampedPartAndMaskFillsTheRest) {
  PixelBuffer* source = patternBuffer(100, 20);
  const CopyCase cases[] = {
      {0, 0, 10, 10, 10, 10, 48},     // top-left part
      {5, 0, 0, 0, 100, 20, 400},     // whole size from column 5: last five columns masked
      {0, 0, -3, -1, 100, 20, 400},   // sizes below 1 mean the source's
      {-5, 0, 10, 4, 10, 4, 48},      // left of the source: columns 0..4 at column 0
      {150, 19, 3, 3, 3, 3, 16},      // wholly right of and below: the last pixel only
      {90, 15, 20, 10, 20, 10, 80},   // larger than what is left
  };
  for (const CopyCase& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.sourceX << "," << c.sourceY << "," << c.sourceWidth
                                      << "," << c.sourceHeight);
    Image image;
    // A value other than the default 255 shows that copying leaves the destination's opacity
    // alone.
    image.opacity = 9;
    ASSERT_EQ(copyFromBuffer(image, source, c.sourceX, c.sourceY, c.sourceWidth, c.sourceHeight),
              kTrue);
    ASSERT_NE(getBuffer(image), nullptr);
    EXPECT_EQ(getWidth(image), c.width);
    EXPECT_EQ(getHeight(image), c.height);
    EXPECT_EQ(getPitch(image), c.pitch);
    EXPECT_EQ(getBytesPerPixel(image), 4);
    EXPECT_EQ(getOpacity(image), 9);
    // The clamped part, as block transfer places it.
    const int32_t left = std::min(std::max(c.sourceX, 0), 99);
    const int32_t top = std::min(std::max(c.sourceY, 0), 19);
    // The right edge comes from the unclamped start. For start -5 and width 10 it is -5 + 10 - 1 =
    // 4, so five columns are copied, not ten. For start 150 both edges clamp to 99, which leaves
    // one column.
    const int32_t right = std::min(std::max(c.sourceX + c.width - 1, 0), 99);
    const int32_t bottom = std::min(std::max(c.sourceY + c.height - 1, 0), 19);
    for (int32_t y = 0; y < c.height; ++y)
      for (int32_t x = 0; x < c.width; ++x) {
        // The copied part lands at the image's top-left corner whatever was clamped away. With
        // start 5 and width 100, left is 5 and right is 99, so x from 0 to 94 is covered and the
        // rest keeps the mask fill.
        const bool covered = x <= right - left && y <= bottom - top;
        const uint32_t expected = covered ? patternPixel(left + x, top + y) : kMaskFill;
        ASSERT_EQ(pixelAt(getBuffer(image), x, y), expected) << x << "," << y;
      }
  }
  // The copy has a buffer of its own, so the source stays with the test and must be destroyed
  // here.
  destroyPixelBuffer(source);
}

// A copy keeps the source's bytes per pixel: its new buffer has the source's
// depth and holds the source's bytes.
TEST_F(ImageTest, CopyOfASmallerDepthKeepsItsBytesPerPixel) {
  for (const int32_t depth : {8, 16}) {
    SCOPED_TRACE(::testing::Message() << "depth " << depth);
    PixelBuffer* source = createPixelBuffer(20, 3, 0u, depth);
    ASSERT_NE(source, nullptr);
    const int32_t bytes = source->bytesPerPixel;
    // Bytes are written rather than pixels, so one loop serves both depths. At 16 bits a row holds
    // 40 bytes, and the step of 50 keeps the rows' values apart: 0 to 39, 50 to 89 and 100 to 139.
    for (int32_t y = 0; y < 3; ++y)
      for (int32_t i = 0; i < 20 * bytes; ++i) source->row(y)[i] = static_cast<uint8_t>(i + 50 * y);
    Image image;
    ASSERT_EQ(copyFromBuffer(image, source, 2, 1, 10, 2), kTrue);
    ASSERT_NE(getBuffer(image), nullptr);
    EXPECT_EQ(getBytesPerPixel(image), bytes);
    EXPECT_EQ(getBuffer(image)->bytesPerPixel, bytes);
    EXPECT_EQ(getWidth(image), 10);
    // Ten pixels give 10 bytes and a pitch of 16 at depth 8, or 20 bytes and a pitch of 32 at
    // depth 16.
    EXPECT_EQ(getPitch(image), 16 * ((10 * bytes + 15) / 16));
    // The part starts at column 2 of row 1, so at depth 16 the first byte copied is source byte 4
    // of row 1, which holds 54.
    for (int32_t y = 0; y < 2; ++y)
      for (int32_t i = 0; i < 10 * bytes; ++i)
        ASSERT_EQ(getBuffer(image)->row(y)[i], source->row(1 + y)[2 * bytes + i]) << y << "," << i;
    destroyPixelBuffer(source);
  }
}

TEST_F(ImageTest, CopyFromNullBufferFailsAndLeavesTheImageReleased) {
  Image image(8, 6, 0, 32);
  // One byte per pixel, 8 by 6. The image owns the block once it is assigned, so the test does not
  // free it.
  image.savedAlpha = static_cast<uint8_t*>(std::calloc(48, 1));
  EXPECT_EQ(copyFromBuffer(image, nullptr, 0, 0, 0, 0), kFalse);
  EXPECT_EQ(getBuffer(image), nullptr);
  EXPECT_EQ(image.savedAlpha, nullptr);
  // Only the buffer and the saved alpha go. The width still describes the released picture.
  EXPECT_EQ(getWidth(image), 8);

  // An image without a buffer is as good as a null source, so copying from it fails in the same
  // way.
  Image empty;
  EXPECT_EQ(copyFromImage(image, empty, 0, 0, 0, 0), kFalse);
  // The cast picks the constructor that takes a buffer, since a bare nullptr would also fit the
  // one that takes a file path. The width stays 0 because there was no earlier size to keep.
  Image fromNull(static_cast<const PixelBuffer*>(nullptr), 0, 0, 0, 0);
  EXPECT_EQ(getBuffer(fromNull), nullptr);
  EXPECT_EQ(getWidth(fromNull), 0);
}

TEST_F(ImageTest, ConstructionFormsCopyParts) {
  PixelBuffer* source = patternBuffer(30, 12);
  Image fromBuffer(source, 2, 3, 4, 5);
  ASSERT_NE(getBuffer(fromBuffer), nullptr);
  EXPECT_NE(getBuffer(fromBuffer), source);
  EXPECT_EQ(getWidth(fromBuffer), 4);
  EXPECT_EQ(pixelAt(getBuffer(fromBuffer), 0, 0), patternPixel(2, 3));
  // The sizes of 0 mean the source image's 4 by 5, but the part starts at column 1. Source columns
  // 1 to 3 land in columns 0 to 2, and column 3 keeps the mask fill. Pixel (0, 0) is (1, 1) of the
  // first copy, hence (3, 4) of the pattern.
  Image fromImage(fromBuffer, 1, 1, 0, 0);
  EXPECT_EQ(getWidth(fromImage), 4);
  EXPECT_EQ(pixelAt(getBuffer(fromImage), 0, 0), patternPixel(3, 4));
  EXPECT_EQ(pixelAt(getBuffer(fromImage), 3, 0), kMaskFill);
  destroyPixelBuffer(source);
}

TEST_F(ImageTest, CopyFromBufferWithoutScreenFailsReleased) {
  PixelBuffer* source = patternBuffer(4, 4);
  Image image(4, 4, 0, 32);
  {
    // No screen mode is set on this backend, and a copy needs a screen to create its new buffer.
    // The source and the image were made earlier, under the fixture's screen.
    HeadlessBackend noScreen;
    ScopedBackend scoped(noScreen);
    EXPECT_EQ(copyFromBuffer(image, source, 0, 0, 0, 0), kFalse);
    EXPECT_EQ(getBuffer(image), nullptr);
  }
  destroyPixelBuffer(source);
}

// Copying an image onto itself gives what copying from an identical second
// image gives, whatever the part.
TEST_F(ImageTest, SelfCopyEqualsCopyFromAnIdenticalImage) {
  struct Part {
    int32_t x, y, w, h;
  };
  // The third part starts outside the source and is wider than it: the result is 40 by 3, with
  // pattern pixels only in columns 0 to 12 of rows 0 and 1.
  const Part parts[] = {{0, 0, 0, 0}, {3, 2, 5, 4}, {-2, -1, 40, 3}, {7, 0, 0, 0}};
  for (const Part& part : parts) {
    SCOPED_TRACE(::testing::Message() << part.x << "," << part.y << "," << part.w << "," << part.h);
    PixelBuffer* pattern = patternBuffer(13, 9);
    // Both images copy the pattern into buffers of their own, so it can be destroyed before they
    // are used.
    Image self(pattern, 0, 0, 0, 0);
    Image twin(pattern, 0, 0, 0, 0);
    destroyPixelBuffer(pattern);
    self.savedAlpha = static_cast<uint8_t*>(std::calloc(13 * 9, 1));
    self.opacity = 120;

    Image expected;
    ASSERT_EQ(copyFromImage(expected, twin, part.x, part.y, part.w, part.h), kTrue);
    // Source and destination are one object. A copy that let go of the destination's buffer before
    // reading the source would have nothing left to read.
    ASSERT_EQ(copyFromImage(self, self, part.x, part.y, part.w, part.h), kTrue);
    ASSERT_NE(getBuffer(self), nullptr);
    EXPECT_EQ(self.savedAlpha, nullptr);
    EXPECT_EQ(getOpacity(self), 120);
    EXPECT_EQ(getWidth(self), getWidth(expected));
    EXPECT_EQ(getHeight(self), getHeight(expected));
    EXPECT_EQ(getPitch(self), getPitch(expected));
    // The comparison takes in the header and the row padding as well as the pixels, so those bytes
    // must match too.
    EXPECT_EQ(blockBytes(getBuffer(self)), blockBytes(getBuffer(expected)));
  }
}

// Releasing frees the buffer and the saved alpha and nulls both pointers, which is what makes a
// second call harmless. The size fields go on describing the old picture, so a caller must test
// the buffer, not the width, to learn whether there are pixels.
TEST_F(ImageTest, ReleaseKeepsSizeAndOpacity) {
  Image image(12, 7, 0, 32);
  image.opacity = 40;
  image.savedAlpha = static_cast<uint8_t*>(std::calloc(12 * 7, 1));
  releaseImage(image);
  EXPECT_EQ(getBuffer(image), nullptr);
  EXPECT_EQ(image.savedAlpha, nullptr);
  EXPECT_EQ(getWidth(image), 12);
  EXPECT_EQ(getHeight(image), 7);
  EXPECT_EQ(getBytesPerPixel(image), 4);
  EXPECT_EQ(getPitch(image), 48);
  EXPECT_EQ(getOpacity(image), 40);
  releaseImage(image);  // twice is harmless
}

TEST_F(ImageTest, AttachBufferTakesOverWithoutReleasing) {
  Image image(4, 4, 0, 32);
  // Attaching overwrites the image's only pointer to this buffer, so it has to be kept here to be
  // destroyed at the end.
  PixelBuffer* old = getBuffer(image);
  image.opacity = 50;
  uint8_t* saved = static_cast<uint8_t*>(std::calloc(16, 1));
  image.savedAlpha = saved;
  // The image owns this buffer after attaching, so the test does not destroy it. Its rows of 36
  // bytes give the pitch of 48 expected below.
  PixelBuffer* other = createPixelBuffer(9, 2, 0, 32);
  attachBuffer(image, other);
  EXPECT_EQ(getBuffer(image), other);
  EXPECT_EQ(getWidth(image), 9);
  EXPECT_EQ(getHeight(image), 2);
  EXPECT_EQ(getPitch(image), 48);
  EXPECT_EQ(getOpacity(image), 50);
  // Attaching replaces the buffer and the fields taken from it, but not the saved alpha or the
  // opacity.
  EXPECT_EQ(image.savedAlpha, saved);
  destroyPixelBuffer(old);  // still ours: attaching did not release it
}

// Two images are equal when they hold the same buffer pointer; pixels are not looked at. The
// operators yield a Truth, so results are compared with kTrue and kFalse.
TEST_F(ImageTest, ComparisonsTestTheBufferReference) {
  Image a(4, 4, 0, 32);
  Image b(4, 4, 0, 32);  // equal pixels, other block
  Image emptyA, emptyB;
  EXPECT_EQ(a == a, kTrue);
  EXPECT_EQ(a != a, kFalse);
  EXPECT_EQ(a == b, kFalse);
  EXPECT_EQ(a != b, kTrue);
  // Both buffers are null, so the pointers match.
  EXPECT_EQ(emptyA == emptyB, kTrue);
  EXPECT_EQ(emptyA == a, kFalse);
  // An image can also be compared with a bare buffer, on either side of the operator, so both
  // orders are tested.
  EXPECT_EQ(a == getBuffer(a), kTrue);
  EXPECT_EQ(getBuffer(a) == a, kTrue);
  EXPECT_EQ(a != getBuffer(b), kTrue);
  EXPECT_EQ(getBuffer(b) != a, kTrue);
  EXPECT_EQ(emptyA == static_cast<const PixelBuffer*>(nullptr), kTrue);

  // Another image holding the same buffer is equal.
  Image shared;
  attachBuffer(shared, getBuffer(a));
  EXPECT_EQ(shared == a, kTrue);
  attachBuffer(shared, nullptr);  // hand it back before both would free it
  EXPECT_EQ(getBuffer(shared), nullptr);
}

}  // namespace
}  // namespace brindle
