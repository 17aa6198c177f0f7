// Drawing on the screen: clipping to it, locking around the transfer and
// marking the rows written; blitRows under the same rules.
#include <vector>

#include "blit_test_support.h"

namespace brindle::test {
namespace {

using BlitScreenTest = ScreenTest;

// Each pixel encodes its own position, so a wrong offset shows up as a wrong value: (39, 9) holds
// 0xFF009027. The full alpha keeps even pixel (0, 0) different from the screen's initial 0.
// Coordinates must stay below 4096, or x would run into the bits of y.
BufferPtr numberedBuffer(int32_t width, int32_t height) {
  BufferPtr buffer = makeBuffer(width, height);
  for (int32_t y = 0; y < height; ++y)
    for (int32_t x = 0; x < width; ++x) pixelAt(*buffer, x, y) = 0xFF000000u | (y << 12) | x;
  return buffer;
}

// Set this before a blit uses lockObservingBlender, which dereferences it unchecked.
HeadlessBackend* observedBackend = nullptr;
std::vector<bool> lockedDuringCalls;

// Returning the source unchanged makes the blend act as a copy, while each call adds one lock
// reading, so the list also counts the pixels blended.
uint32_t lockObservingBlender(uint32_t source, uint32_t, void*) {
  lockedDuringCalls.push_back(observedBackend->screenLocked());
  return source;
}

TEST_F(BlitScreenTest, ClipsToTheScreenAndMarksRowsWritten) {
  BufferPtr source = numberedBuffer(100, 100);
  blit(nullptr, -10, -10, source.get(), 0, 0, 100, 100, BlitMode::Copy, 0, nullptr, nullptr);
  for (int32_t y = 0; y < 480; ++y)
    for (int32_t x = 0; x < 640; ++x) {
      // Placed at (-10, -10), the first 10 source columns and rows fall off the screen. Screen (0,
      // 0) therefore shows source (10, 10), and 90 x 90 pixels remain.
      const uint32_t expected = (x < 90 && y < 90) ? pixelAt(*source, x + 10, y + 10) : 0u;
      ASSERT_EQ(backend.pixel(x, y), expected) << x << "," << y;
    }
  // The screen was unlocked: locked for the transfer, then released and shown.
  EXPECT_FALSE(backend.screenLocked());
  // The size is asserted first because indexing a missing presentation would read past the vector.
  ASSERT_EQ(backend.presentations.size(), 1u);
  EXPECT_EQ(backend.presentations[0].firstRow, 0);
  EXPECT_EQ(backend.presentations[0].lastRow, 89);

  // Cut at the right and bottom edges.
  blit(nullptr, 600, 470, source.get(), 0, 0, 100, 100, BlitMode::Copy, 0, nullptr, nullptr);
  // Only 40 columns and 10 rows fit from (600, 470), so the last screen pixel is source (39, 9).
  EXPECT_EQ(backend.pixel(639, 479), pixelAt(*source, 39, 9));
  ASSERT_EQ(backend.presentations.size(), 2u);
  EXPECT_EQ(backend.presentations[1].firstRow, 470);
  EXPECT_EQ(backend.presentations[1].lastRow, 479);
}

TEST_F(BlitScreenTest, LocksAnUnlockedScreenOnlyForTheTransfer) {
  BufferPtr source = numberedBuffer(2, 2);
  observedBackend = &backend;
  lockedDuringCalls.clear();
  blit(nullptr, 5, 7, source.get(), 0, 0, 2, 2, BlitMode::Custom, 0, lockObservingBlender,
       nullptr);
  EXPECT_EQ(lockedDuringCalls, std::vector<bool>(4, true));
  EXPECT_FALSE(backend.screenLocked());

  // A locked screen stays locked; its rows wait for the next unlock.
  lockScreen();
  lockedDuringCalls.clear();
  blit(nullptr, 5, 30, source.get(), 0, 0, 2, 2, BlitMode::Custom, 0, lockObservingBlender,
       nullptr);
  blit(nullptr, 5, 40, source.get(), 0, 0, 2, 2, BlitMode::Copy, 0, nullptr, nullptr);
  // Still four entries: the Copy blit takes no blender and adds none.
  EXPECT_EQ(lockedDuringCalls, std::vector<bool>(4, true));
  EXPECT_TRUE(backend.screenLocked());
  ASSERT_EQ(backend.presentations.size(), 1u);
  unlockScreen(30, 30);
  ASSERT_EQ(backend.presentations.size(), 2u);
  // The rows passed to the unlock are joined with those the two blits left waiting, 30..31 and
  // 40..41. One presentation covers the whole span, gap included.
  EXPECT_EQ(backend.presentations[1].firstRow, 30);
  EXPECT_EQ(backend.presentations[1].lastRow, 41);
  observedBackend = nullptr;
}

// Each placement misses by exactly one pixel: at x = -10 the 10 columns end at -1, while 640 and
// 480 are the first column and row outside.
TEST_F(BlitScreenTest, APartOffTheScreenTouchesNothing) {
  BufferPtr source = numberedBuffer(10, 10);
  blit(nullptr, 640, 0, source.get(), 0, 0, 10, 10, BlitMode::Copy, 0, nullptr, nullptr);
  blit(nullptr, -10, 0, source.get(), 0, 0, 10, 10, BlitMode::Copy, 0, nullptr, nullptr);
  blit(nullptr, 0, 480, source.get(), 0, 0, 10, 10, BlitMode::Copy, 0, nullptr, nullptr);
  EXPECT_TRUE(backend.presentations.empty());
  EXPECT_FALSE(backend.screenLocked());
  for (uint32_t pixel : backend.pixels) ASSERT_EQ(pixel, 0u);
}

// The pointers are kept to compare addresses and are valid only while the buffers they point into
// live.
struct RowCall {
  uint32_t* destination;
  const uint32_t* source;
  int32_t count;
  const void* context;
};

std::vector<RowCall> rowCalls;

void recordingKernel(uint32_t* destination, const uint32_t* source, int32_t count,
                     const void* context) {
  rowCalls.push_back({destination, source, count, context});
  // Adding 1 distinguishes the kernel's output from a plain copy of the source.
  for (int32_t i = 0; i < count; ++i) destination[i] = source[i] + 1;
}

TEST_F(BlitScreenTest, BlitRowsCallsTheKernelOncePerClippedRow) {
  BufferPtr source = numberedBuffer(30, 20);
  BufferPtr target = makeBuffer(25, 12, 0x0BADF00D);
  const int context = 0;
  rowCalls.clear();
  // Clamped to columns 0..29 (width 35 asked from -5), placed at (-3, 4), cut at 25 x 12.
  blitRows(target.get(), -3, 4, source.get(), -5, 2, 35, 100, recordingKernel, &context);
  // Source rows 2..19 start at target row 4, and a height of 12 leaves rows 4..11, hence 8 calls.
  ASSERT_EQ(rowCalls.size(), 8u);
  for (int32_t row = 0; row < 8; ++row) {
    EXPECT_EQ(rowCalls[row].destination, &pixelAt(*target, 0, 4 + row));
    // Clamping the source start does not move the placement: column 0 lands at x = -3, so column 3
    // is the first visible one. Of the 27 columns left, 25 fit.
    EXPECT_EQ(rowCalls[row].source, &pixelAt(*source, 3, 2 + row));
    EXPECT_EQ(rowCalls[row].count, 25);
    EXPECT_EQ(rowCalls[row].context, &context);
  }
  EXPECT_EQ(pixelAt(*target, 0, 3), 0x0BADF00Du);
  EXPECT_EQ(pixelAt(*target, 24, 11), pixelAt(*source, 27, 9) + 1);

  // On the screen: locked for the transfer and the rows marked.
  rowCalls.clear();
  blitRows(nullptr, 630, 475, source.get(), 0, 0, 30, 20, recordingKernel, nullptr);
  ASSERT_EQ(rowCalls.size(), 5u);
  EXPECT_EQ(rowCalls[0].count, 10);
  EXPECT_EQ(backend.pixel(639, 479), pixelAt(*source, 9, 4) + 1);
  // The earlier transfer into a buffer presented nothing, so this is the first entry.
  ASSERT_EQ(backend.presentations.size(), 1u);
  EXPECT_EQ(backend.presentations[0].firstRow, 475);
  EXPECT_EQ(backend.presentations[0].lastRow, 479);

  // Only 4-byte pixels, and only with a kernel.
  rowCalls.clear();
  BufferPtr twoBytes = makeBuffer(8, 8, 0, 16);
  blitRows(target.get(), 0, 0, twoBytes.get(), 0, 0, 8, 8, recordingKernel, nullptr);
  blitRows(twoBytes.get(), 0, 0, twoBytes.get(), 0, 0, 8, 8, recordingKernel, nullptr);
  // A null source draws nothing, unlike a null target, which means the screen.
  blitRows(target.get(), 0, 0, nullptr, 0, 0, 8, 8, recordingKernel, nullptr);
  blitRows(target.get(), 0, 0, source.get(), 0, 0, 8, 8, nullptr, nullptr);
  EXPECT_TRUE(rowCalls.empty());
}

}  // namespace
}  // namespace brindle::test
