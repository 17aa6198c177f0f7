// Drawing a shape row by row as runs, for shapes that know their coverage
// without a general rasteriser: a run of one coverage (a shape's interior,
// a filled rectangle) or a run of coverage bytes (its edge pixels), each
// pixel `colour` with alpha x coverage / 255 rounded to nearest and handed
// to the mode's kernel as the one-image rule says; coverage 0 is never
// drawn.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/image/image.h"
#include "engine/text/coverage_draw.h"
#include "engine/text/solid_rows.h"
#include "platform/blit.h"

namespace brindle {

// Coordinates the span drawings take: beyond this, differences of the
// coordinates would lose more than a small part of 1/255, and the general
// path draws the shape.
constexpr double kSpanCoordinateLimit = 1 << 22;

// The byte of an area 0..1 (clamped), rounded to nearest.
inline uint8_t spanCoverageByte(double area) {
  const double clamped = area < 0 ? 0 : area > 1 ? 1 : area;
  return static_cast<uint8_t>(clamped * 255 + 0.5);
}

// The columns left..right-1 of rows top..bottom-1 of the target a drawing
// may change (an image's whole size; the screen within its clip). False
// when nothing can be drawn there: no screen, or not 4 bytes per pixel.
bool spanTargetArea(const Image& target, DrawBox& area);

// The drawing of runs in one mode and colour. Its rows of pixels are the
// thread's, kept from shape to shape.
class SpanPainter {
 public:
  // False (and nothing to draw) for a mode outside 0..37 or one that keeps
  // the destination; `width` is the longest run that will be drawn.
  bool begin(int32_t mode, uint32_t colour, int32_t width);

  // `count` pixels of one coverage from `destination`.
  void fill(uint32_t* destination, int32_t count, uint8_t coverage);
  // `count` pixels of the coverage in `coverage`, those of 0 left alone.
  void cover(uint32_t* destination, const uint8_t* coverage, int32_t count);
  // A run of coverage bytes in two steps, for rows drawn more than once:
  // the pixels made once (in the alpha mode, where they are what the
  // kernel reads; other modes need none), then blended, coverage 0 left
  // alone, each time.
  bool wantsPixels() const { return solidAlpha_ != nullptr; }
  uint32_t pixelOf(uint8_t coverage) const { return colourCoveragePixel(coverage, colour_); }
  void colourRun(const uint8_t* coverage, int32_t count, uint32_t* pixels) const {
    if (solidAlpha_) colourCoverageRow(pixels, coverage, count, colour_);
  }
  void blendRun(uint32_t* destination, const uint32_t* pixels, const uint8_t* coverage,
                int32_t count) {
    if (!solidAlpha_) {
      cover(destination, coverage, count);
    } else if (alphaPixels_) {
      alphaPixels_(destination, pixels, count);
    } else if (count >= kShortRun) {
      kernel_.plain(destination, pixels, static_cast<size_t>(count), 0);
    } else {
      for (int32_t i = 0; i < count; ++i)
        destination[i] = alphaBlendPixel(pixels[i], destination[i]);
    }
  }
  // In the alpha mode (wantsPixels), a run of one coverage with the
  // pixels `head` and `tail` just before and after it.
  void fillWithEdges(uint32_t* destination, int32_t count, uint8_t coverage, uint32_t head,
                     uint32_t tail) {
    solidAlphaEdges_(destination - 1, count + 2, pixelOf(coverage), head, tail);
  }
  // Full coverage: `colour` itself.
  void fillFull(uint32_t* destination, int32_t count) {
    if (solidAlpha_)
      solidAlpha_(destination, count, colour_);
    else
      fill(destination, count, 255);
  }

 private:
  // Runs shorter than this are blended a pixel at a time.
  static constexpr int32_t kShortRun = 8;
  CoverageModeKernel kernel_;
  SolidAlphaRow solidAlpha_ = nullptr;    // the alpha mode's run of one pixel
  AlphaPixelsRow alphaPixels_ = nullptr;  // and its runs of pixels, where built
  SolidAlphaEdgesRow solidAlphaEdges_ = nullptr;
  uint32_t colour_ = 0;
  uint32_t* solid_ = nullptr;   // copies of solidPixel_, width_ long
  uint32_t* pixels_ = nullptr;  // coloured coverage for the kernel
  int32_t width_ = 0;
  uint32_t solidPixel_ = 0;
  bool solidReady_ = false;
};

// Calls row(pixels, y) for rows top..bottom-1 of the target, `pixels` the
// row's first pixel: directly on an image, where the pixels of columns
// fetchLeft and fetchRight (if not -1) two rows ahead are fetched while a
// row is drawn (each row a read before the write, rows far apart); on the
// screen with it locked (unless it already is) and the rows marked
// changed. The caller keeps to the columns and rows of spanTargetArea.
using SpanRowFunction = void (*)(uint32_t* pixels, int32_t y, void* context);
void paintSpanRows(Image& target, int32_t top, int32_t bottom, SpanRowFunction row, void* context,
                   int32_t fetchLeft = -1, int32_t fetchRight = -1);

// Scratch bytes of the thread for a row's coverage, at least `count` long.
uint8_t* spanCoverageRow(int32_t count);
// Scratch pixels of the thread, at least `count` long.
uint32_t* spanPixelRow(int32_t count);

}  // namespace brindle
