// The block transfer: refusals, target resolution, overlap handling, screen
// locking and row marking around the per-mode row loops.
#include "platform/blit.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/backend.h"
#include "platform/blit_geometry.h"
#include "platform/blit_kernels.h"
#include "platform/platform.h"

namespace brindle {

namespace {

// Moves rectangles of pixels from a buffer onto another buffer or the screen. blit and blitRows
// choose what to do with a row; transferRows does the clipping, the copy for overlapping parts,
// the locking and the marking around it. paintTargetRows locks and marks in the same way but lets
// a callback fill whole rows. A null target means the screen, and the screen clip applies only
// there. Requests that cannot be met are dropped without an error.
constexpr int32_t kScreenBytesPerPixel = 4;
constexpr int32_t kMaxAddFactor = 255;

// A drawable area: a buffer's rows or the screen's. Transfers onto it write
// only columns clipLeft..clipRight-1 of rows clipTop..clipBottom-1.
struct Surface {
  // Borrowed from the buffer or the backend and never freed here.
  uint8_t* pixels = nullptr;
  int32_t width = 0;
  int32_t height = 0;
  int32_t bytesPerPixel = 0;
  // Bytes from one row to the next, which may exceed width * bytesPerPixel.
  ptrdiff_t pitch = 0;
  // The defaults clip nothing, as a region already fitted to its target never reaches INT32_MAX.
  // Only the screen gets other values.
  int32_t clipLeft = 0, clipTop = 0, clipRight = INT32_MAX, clipBottom = INT32_MAX;
};

// The screen's clip (setScreenClip); drawing happens on the main thread only.
struct ScreenClip {
  // While this is false the four edges are ignored, whatever they hold.
  bool set = false;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
} screenClip;

// Narrows a region clipped to the whole target to the surface's clip.
bool clipToSurface(const Surface& surface, BlitRegion& region) {
  // Edges are worked out in 64 bits so that position plus size cannot overflow.
  const int64_t left = std::max<int64_t>(region.targetX, surface.clipLeft);
  const int64_t top = std::max<int64_t>(region.targetY, surface.clipTop);
  const int64_t right =
      std::min<int64_t>(static_cast<int64_t>(region.targetX) + region.width, surface.clipRight);
  const int64_t bottom =
      std::min<int64_t>(static_cast<int64_t>(region.targetY) + region.height, surface.clipBottom);
  // Right and bottom are exclusive, so equal edges mean nothing is left. The region is still
  // unchanged when this returns.
  if (left >= right || top >= bottom) return false;
  // The source start moves as far as the target start, so the remaining pixels land where they
  // would have without the clip: a target at 10 clipped at 25 skips 15 source columns. This has to
  // come before targetX is overwritten.
  region.sourceX += static_cast<int32_t>(left - region.targetX);
  region.sourceY += static_cast<int32_t>(top - region.targetY);
  region.targetX = static_cast<int32_t>(left);
  region.targetY = static_cast<int32_t>(top);
  region.width = static_cast<int32_t>(right - left);
  region.height = static_cast<int32_t>(bottom - top);
  return true;
}

// A header we can address safely: known pixel size, positive sizes, rows of
// whole pixels that fit their pitch.
bool usableBuffer(const PixelBuffer& buffer) {
  const int32_t bpp = buffer.bytesPerPixel;
  if (bpp != 1 && bpp != 2 && bpp != 4) return false;
  if (buffer.width <= 0 || buffer.height <= 0 || buffer.pitch <= 0) return false;
  // At 4 bytes a pixel, 100 columns need a pitch of at least 400; 402 is refused because it is not
  // a whole number of pixels.
  return buffer.pitch % bpp == 0 &&
         static_cast<int64_t>(buffer.width) * bpp <= static_cast<int64_t>(buffer.pitch);
}

Surface bufferSurface(PixelBuffer& buffer) {
  return {buffer.rows(), buffer.width, buffer.height, buffer.bytesPerPixel, buffer.pitch};
}

// The target as a surface; `screen` is set when it is the screen. False when
// there is no screen or the target buffer is unusable.
bool resolveTarget(PixelBuffer* target, Surface& surface, Backend*& screen) {
  screen = nullptr;
  Backend* backend = installedBackend();
  if (!backend) return false;
  const ScreenSurface frame = backend->screen();
  // A screen is required even when the target is a buffer, so nothing is drawn anywhere before one
  // exists.
  if (!frame.pixels) return false;
  if (target) {
    if (!usableBuffer(*target)) return false;
    surface = bufferSurface(*target);
    // `screen` stays null for a buffer, which tells the callers not to lock or mark anything.
    return true;
  }
  if (frame.width <= 0 || frame.height <= 0) return false;
  surface = {reinterpret_cast<uint8_t*>(frame.pixels), frame.width, frame.height,
             kScreenBytesPerPixel, frame.pitch};
  // The edges are copied as they were set and may lie outside the screen; they only ever narrow a
  // region already fitted to it.
  if (screenClip.set) {
    surface.clipLeft = screenClip.left;
    surface.clipTop = screenClip.top;
    surface.clipRight = screenClip.right;
    surface.clipBottom = screenClip.bottom;
  }
  screen = backend;
  return true;
}

// One size serves both rectangles because transfers do not scale. Touching is not overlapping:
// with width 10, parts at x 0 and x 10 are separate.
bool rectanglesOverlap(int32_t ax, int32_t ay, int32_t bx, int32_t by, int32_t width,
                       int32_t height) {
  return ax < bx + width && bx < ax + width && ay < by + height && by < ay + height;
}

// Clips the part and runs rowOp(destinationRow, sourceRow, width) on every
// row from the top. A part overlapping itself in one buffer is read from a
// snapshot, so every source pixel is the one from before the transfer.
template <class RowOp>
void transferRows(const Surface& target, Backend* screen, float x, float y,
                  const PixelBuffer& source, int32_t sourceX, int32_t sourceY,
                  int32_t sourceWidth, int32_t sourceHeight, RowOp rowOp) {
  BlitRegion region;
  // The region is first fitted to the source and the whole target, as clipToSurface expects, and
  // then narrowed to the surface's clip.
  if (!clipBlitRegion(target.width, target.height, source.width, source.height, x, y, sourceX,
                      sourceY, sourceWidth, sourceHeight, region) ||
      !clipToSurface(target, region))
    return;

  const int32_t bpp = source.bytesPerPixel;
  const uint8_t* sourceRows = source.rows() +
                              static_cast<ptrdiff_t>(region.sourceY) * source.pitch +
                              static_cast<ptrdiff_t>(region.sourceX) * bpp;
  ptrdiff_t sourcePitch = source.pitch;
  uint8_t* snapshot = nullptr;
  // One buffer is recognised by its first row's address. Without the snapshot, moving a part down
  // by one row would read rows that the loop had just written.
  if (target.pixels == source.rows() &&
      rectanglesOverlap(region.sourceX, region.sourceY, region.targetX, region.targetY,
                        region.width, region.height)) {
    // The snapshot is packed: it holds only the part's own bytes, so 50 pixels of 4 bytes give
    // rows of 200, and that becomes the source pitch.
    const size_t rowBytes = static_cast<size_t>(region.width) * static_cast<size_t>(bpp);
    snapshot = static_cast<uint8_t*>(std::malloc(rowBytes * static_cast<size_t>(region.height)));
    // Without memory the transfer is skipped. The screen is not locked yet, so there is nothing to
    // undo.
    if (!snapshot) return;
    for (int32_t row = 0; row < region.height; ++row)
      std::memcpy(snapshot + rowBytes * static_cast<size_t>(row), sourceRows + row * sourcePitch,
                  rowBytes);
    sourceRows = snapshot;
    sourcePitch = static_cast<ptrdiff_t>(rowBytes);
  }

  // If the caller already holds the lock, the rows are only marked and its own unlockScreen shows
  // them all at once. Otherwise this transfer locks and presents by itself.
  const bool lockHere = screen && !screen->screenLocked();
  if (lockHere) lockScreen();

  uint8_t* targetRows = target.pixels + static_cast<ptrdiff_t>(region.targetY) * target.pitch +
                        static_cast<ptrdiff_t>(region.targetX) * target.bytesPerPixel;
  for (int32_t row = 0; row < region.height; ++row)
    rowOp(targetRows + row * target.pitch, sourceRows + row * sourcePitch, region.width);

  // The last row is inclusive: 5 rows from row 20 mark 20 to 24.
  if (screen) screen->markRowsChanged(region.targetY, region.targetY + region.height - 1);
  // Only the rows written: unlockScreen() alone would present every line.
  if (lockHere) unlockScreen(region.targetY, region.targetY + region.height - 1);
  // Null when no snapshot was taken, which free accepts.
  std::free(snapshot);
}

// Row operations take bytes because copies work on any pixel size; these casts are used only once
// both sides are known to have 4-byte pixels.
uint32_t* pixelsOf(uint8_t* row) { return reinterpret_cast<uint32_t*>(row); }
const uint32_t* pixelsOf(const uint8_t* row) { return reinterpret_cast<const uint32_t*>(row); }

// The 4-byte kernel of a plain mode, or null for copy, custom and unknown modes.
PixelRowKernel pixelKernelFor(BlitMode mode, const BlitKernels& kernels) {
  switch (mode) {
    case BlitMode::Invert:
      return kernels.invert;
    case BlitMode::Transparent:
      return kernels.transparent;
    case BlitMode::And:
      return kernels.bitAnd;
    case BlitMode::Or:
      return kernels.bitOr;
    case BlitMode::Xor:
      return kernels.bitXor;
    case BlitMode::Alpha:
      return kernels.alpha;
    case BlitMode::Add:
      return kernels.add;
    default:
      return nullptr;
  }
}

}  // namespace

// The tests go from the widest case to the narrowest: differing pixel sizes allow one mode, Copy
// takes any equal size, and the rest need 4 bytes on both sides. `alpha` serves the plain modes,
// `blender` and `parameter` only Custom.
void blit(PixelBuffer* target, float x, float y, const PixelBuffer* source, int32_t sourceX,
          int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, BlitMode mode, int32_t alpha,
          Blender blender, void* parameter) {
  Surface surface;
  Backend* screen = nullptr;
  if (!source || !resolveTarget(target, surface, screen) || !usableBuffer(*source)) return;

  const int32_t bpp = source->bytesPerPixel;
  // Each mode supplies just its row operation; the geometry and the target stay the same for all.
  auto run = [&](auto rowOp) {
    transferRows(surface, screen, x, y, *source, sourceX, sourceY, sourceWidth, sourceHeight,
                 rowOp);
  };

  if (bpp != surface.bytesPerPixel) {
    // The one mixed pair: a 1-byte source sets the alpha bytes of a 4-byte target.
    if (mode != BlitMode::Alpha || bpp != 1 || surface.bytesPerPixel != 4) return;
    run([](uint8_t* d, const uint8_t* s, int32_t width) {
      // Only the fourth byte of each target pixel is written, so its colour stays: source pixel 2
      // goes to byte 11.
      for (int32_t i = 0; i < width; ++i) d[i * 4 + 3] = s[i];
    });
    return;
  }

  const BlitKernels& kernels = activeBlitKernels();
  if (mode == BlitMode::Copy) {
    const ByteRowKernel copy = kernels.copy;
    run([copy, bpp](uint8_t* d, const uint8_t* s, int32_t width) {
      // The kernel counts bytes, not pixels: 30 pixels of 2 bytes are 60.
      copy(d, s, static_cast<size_t>(width) * static_cast<size_t>(bpp));
    });
    return;
  }
  // Every other mode is defined for 4-byte pixels only.
  if (bpp != 4) return;

  if (mode == BlitMode::Custom) {
    if (!blender) return;
    run([blender, parameter](uint8_t* d, const uint8_t* s, int32_t width) {
      uint32_t* dp = pixelsOf(d);
      const uint32_t* sp = pixelsOf(s);
      // The blender gets the source pixel first and the present target pixel second, and its
      // result replaces the target pixel whole.
      for (int32_t i = 0; i < width; ++i) dp[i] = blender(sp[i], dp[i], parameter);
    });
    return;
  }

  const PixelRowKernel kernel = pixelKernelFor(mode, kernels);
  // Copy and Custom have returned by now, so null here means a mode without a kernel.
  if (!kernel) return;
  // Values outside the range are pulled to its ends: 300 becomes 255 and -5 becomes 0.
  const uint32_t factor = static_cast<uint32_t>(std::clamp(alpha, 0, kMaxAddFactor));
  run([kernel, factor](uint8_t* d, const uint8_t* s, int32_t width) {
    kernel(pixelsOf(d), pixelsOf(s), static_cast<size_t>(width), factor);
  });
}

// Like Custom mode, but the caller's kernel gets a whole clipped row per call instead of one
// pixel. Both sides must have 4-byte pixels, and overlap, locking and marking are handled as in
// blit.
void blitRows(PixelBuffer* target, float x, float y, const PixelBuffer* source, int32_t sourceX,
              int32_t sourceY, int32_t sourceWidth, int32_t sourceHeight, RowKernel kernel,
              const void* context) {
  Surface surface;
  Backend* screen = nullptr;
  if (!source || !kernel || !resolveTarget(target, surface, screen) || !usableBuffer(*source))
    return;
  if (source->bytesPerPixel != 4 || surface.bytesPerPixel != 4) return;
  transferRows(surface, screen, x, y, *source, sourceX, sourceY, sourceWidth, sourceHeight,
               [kernel, context](uint8_t* d, const uint8_t* s, int32_t width) {
                 kernel(pixelsOf(d), pixelsOf(s), width, context);
               });
}

// Gives the full size and leaves the screen clip out; pixelTargetArea takes it into account. On
// false the outputs are not written.
bool pixelTargetSize(const PixelBuffer* target, int32_t& width, int32_t& height) {
  Surface surface;
  Backend* screen = nullptr;
  // resolveTarget takes a pointer it could write through; here only the sizes are read, so
  // dropping const changes nothing.
  if (!resolveTarget(const_cast<PixelBuffer*>(target), surface, screen)) return false;
  if (surface.bytesPerPixel != 4) return false;
  width = surface.width;
  height = surface.height;
  return true;
}

bool pixelTargetArea(const PixelBuffer* target, int32_t& left, int32_t& top, int32_t& right,
                     int32_t& bottom) {
  Surface surface;
  Backend* screen = nullptr;
  if (!resolveTarget(const_cast<PixelBuffer*>(target), surface, screen)) return false;
  if (surface.bytesPerPixel != 4) return false;
  left = 0;
  top = 0;
  right = surface.width;
  bottom = surface.height;
  // The clip may reach beyond the screen, so each edge is clamped, and right and bottom start from
  // the clamped left and top to keep the area from turning inside out. On a screen 640 wide, a
  // clip at x 700 gives left and right 640, an empty area.
  if (screen && screenClip.set) {
    left = std::clamp(screenClip.left, 0, surface.width);
    top = std::clamp(screenClip.top, 0, surface.height);
    right = std::clamp(screenClip.right, left, surface.width);
    bottom = std::clamp(screenClip.bottom, top, surface.height);
  }
  return true;
}

// Calls the painter once for each row from top to bottom - 1, with the row's first pixel, its
// number and the full width. The screen clip is not applied here; pixelTargetArea reports the area
// it leaves.
void paintTargetRows(PixelBuffer* target, int32_t top, int32_t bottom, TargetRowPainter painter,
                     void* context) {
  Surface surface;
  Backend* screen = nullptr;
  if (!painter || !resolveTarget(target, surface, screen) || surface.bytesPerPixel != 4) return;
  top = std::max(top, 0);
  bottom = std::min(bottom, surface.height);
  // With no rows left it returns before locking, so nothing is presented.
  if (top >= bottom) return;

  // As in transferRows, a lock the caller already holds is left in place and showing the rows is
  // left to its unlockScreen.
  const bool lockHere = screen && !screen->screenLocked();
  if (lockHere) lockScreen();
  for (int32_t y = top; y < bottom; ++y)
    painter(pixelsOf(surface.pixels + static_cast<ptrdiff_t>(y) * surface.pitch), y,
            surface.width, context);
  if (screen) screen->markRowsChanged(top, bottom - 1);
  if (lockHere) unlockScreen(top, bottom - 1);
}
// The clip is stored as edges, right and bottom exclusive: x 10 with width 100 ends at 110, and
// width -5 ends at 10, which leaves nothing. It holds for later transfers to the screen until it
// is replaced or cleared.
void setScreenClip(int32_t x, int32_t y, int32_t width, int32_t height) {
  screenClip.set = true;
  screenClip.left = x;
  screenClip.top = y;
  // An empty or negative size clips everything away.
  screenClip.right = static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(x) + std::max(width, 0), INT32_MIN, INT32_MAX));
  // The sum is made in 64 bits and held to the int32_t range, so a huge height ends at INT32_MAX
  // instead of wrapping to a negative edge.
  screenClip.bottom = static_cast<int32_t>(
      std::clamp<int64_t>(static_cast<int64_t>(y) + std::max(height, 0), INT32_MIN, INT32_MAX));
}

void clearScreenClip() { screenClip.set = false; }

}  // namespace brindle
