// Transformed drawing against the plain rule, pixel by pixel: each case is
// drawn in copy mode onto two targets of different fills, which shows every
// sample and where nothing was drawn; the samples are held to the rule (exact
// for nearest, within 1 for bilinear); then every drawing mode is held to the
// mode's per-pixel rule applied to those samples over a random background,
// as drawImage would draw an image holding them.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/blend/blend.h"
#include "engine/image/draw.h"
#include "engine/image/transform.h"
#include "engine/image/transform_paths.h"
#include "engine/image/transform_sampling_paths.h"
#include "platform/blit_reference.h"
#include "platform/headless/headless_backend.h"
#include "platform/last_error.h"
#include "transform_reference.h"

namespace brindle {
namespace {

constexpr double kPi = 3.14159265358979323846;
// Most placements in kCases aim for (24, 20), the centre of this target, so a small part scaled
// two or three times still fits mostly inside, while places near 0 or past 48 and 40 test the
// clipping.
constexpr int32_t kTargetWidth = 48;
constexpr int32_t kTargetHeight = 40;

// Gives each test a headless screen of 640 by 480 at 32 bits. The choice of fast paths and of
// sampler path is global to the process, so the destructor puts both back even when a failed
// ASSERT leaves a test early; otherwise the next test would run on the last one's path.
class TransformDrawTest : public ::testing::Test {
 protected:
  TransformDrawTest() : scoped_(backend_) { setScreenMode(640, 480, 32, 1, 0, 0); }
  ~TransformDrawTest() override {
    useTransformFastPaths(true);
    resetSamplerPath();
  }

  // Has to stay declared above scoped_: members are built in order of declaration, and scoped_ is
  // constructed from this one and must be destroyed before it.
  HeadlessBackend backend_;

 private:
  ScopedBackend scoped_;
};

// Goes through row() so that the pitch is respected; x then counts whole pixels, which holds
// because the buffers here are made with 32 bits per pixel.
uint32_t* rowOf(PixelBuffer* buffer, int32_t y) {
  return reinterpret_cast<uint32_t*>(buffer->row(y));
}

// An image of random pixels: a third opaque, a sixth clear, the rest any
// alpha, with an opaque block so that hard alpha edges are sampled.
void fillImage(Image& image, int32_t width, int32_t height, uint32_t seed) {
  // ASSERT leaves only this function, which is why it returns void; the caller goes on after a
  // failure.
  ASSERT_TRUE(createImage(image, width, height, 0, 32));
  std::mt19937 random(seed);
  for (int32_t y = 0; y < height; ++y) {
    for (int32_t x = 0; x < width; ++x) {
      // Two numbers are taken for each pixel in a fixed order, so the same size and seed give the
      // same image again. Tests that compare an image with a second copy of it rely on this.
      uint32_t pixel = static_cast<uint32_t>(random());
      // Kinds 0 and 1 become opaque, 2 gets alpha zero but keeps its colour bits, and 3 to 5 keep
      // whatever alpha came up. Colour under a clear pixel matters: a sampler that lets it leak
      // into its neighbours is then caught.
      const uint32_t kind = random() % 6;
      if (kind < 2) pixel |= 0xFF000000u;
      if (kind == 2) pixel &= 0x00FFFFFFu;
      // For a 13 by 9 image the block is columns 4 and 5 from row 3 down. It is applied last, so
      // it overrides the kind chosen above.
      if (x >= width / 3 && x < width / 2 && y >= height / 3) pixel = 0xFF000000u | (pixel & 0xFF);
      rowOf(image.buffer, y)[x] = pixel;
    }
  }
}

// Copies the rectangle row by row, so pixel (i, j) of the part sits at j * width + i. The
// rectangle must already be clamped; nothing here checks it against the image.
PartWords partOf(const Image& image, int32_t x, int32_t y, int32_t width, int32_t height) {
  PartWords part;
  part.width = width;
  part.height = height;
  for (int32_t j = 0; j < height; ++j)
    for (int32_t i = 0; i < width; ++i) part.pixels.push_back(rowOf(image.buffer, y + j)[x + i]);
  return part;
}

// The caller owns the buffer and hands it back with destroyPixelBuffer.
PixelBuffer* filledTarget(uint32_t fill) {
  return createPixelBuffer(kTargetWidth, kTargetHeight, fill, 32);
}

// Keeps both forms because the drawing call is given the raw rectangle and must clamp it itself,
// while the reference works from the clamped one. With inclusive edges the clamped width is right
// - left + 1.
struct Part {
  int32_t x, y, width, height;       // as passed
  int32_t left, top, right, bottom;  // after clamping, inclusive
};

// The rule's samples of one case: drawn or not, and the pixel, per target
// pixel.
struct Samples {
  // Both vectors run row by row over the target, so pixel (x, y) is at y * kTargetWidth + x.
  std::vector<bool> drawn;
  std::vector<uint32_t> pixels;
};

// Draws the same thing over two fills. One target alone could not tell an untouched pixel from a
// sample that happens to equal the fill: a drawn 0x12345678 looks untouched on the first target
// but replaces 0x87654321 on the second. Where nothing was drawn, the stored pixel is just the
// first fill.
Samples captureSamples(const Image& image, const Part& part, const Transform& t, int32_t filter) {
  PixelBuffer* first = filledTarget(0x12345678);
  PixelBuffer* second = filledTarget(0x87654321);
  EXPECT_TRUE(drawImagePartTransformed(image, first, part.x, part.y, part.width, part.height, t,
                                       filter, kDrawCopy));
  EXPECT_TRUE(drawImagePartTransformed(image, second, part.x, part.y, part.width, part.height, t,
                                       filter, kDrawCopy));
  Samples samples;
  for (int32_t y = 0; y < kTargetHeight; ++y) {
    for (int32_t x = 0; x < kTargetWidth; ++x) {
      const uint32_t a = rowOf(first, y)[x], b = rowOf(second, y)[x];
      const bool drawn = a != 0x12345678 || b != 0x87654321;
      if (drawn) {
        // Copy mode takes nothing from the destination, so a drawn pixel must be the same over
        // both fills.
        EXPECT_EQ(a, b) << "the same draw gave two samples at " << x << "," << y;
      }
      samples.drawn.push_back(drawn);
      samples.pixels.push_back(a);
    }
  }
  destroyPixelBuffer(first);
  destroyPixelBuffer(second);
  return samples;
}

// Holds the samples to the rule; returns the number of drawn pixels.
int32_t checkAgainstRule(const Image& image, const Part& part, const Transform& t, int32_t filter,
                         const Samples& samples, const std::string& label) {
  // The reference sees only the clamped part, so a sample taken from outside the part shows up as
  // a mismatch even where the image has pixels there.
  const PartWords words =
      partOf(image, part.left, part.top, part.right - part.left + 1, part.bottom - part.top + 1);
  int32_t drawn = 0, failures = 0;
  for (int32_t y = 0; y < kTargetHeight; ++y) {
    for (int32_t x = 0; x < kTargetWidth; ++x) {
      const size_t k = static_cast<size_t>(y) * kTargetWidth + x;
      const std::string problem =
          checkSample(referenceSample(words, t, filter, x, y), samples.drawn[k], samples.pixels[k]);
      drawn += samples.drawn[k] ? 1 : 0;
      // Every bad pixel is counted but only the first three are reported, so that one broken case
      // does not bury the log under 1920 messages. An empty string means the sample passed.
      if (!problem.empty() && ++failures <= 3) {
        ADD_FAILURE() << label << " filter " << filter << " at " << x << "," << y << ": "
                      << problem;
      }
    }
  }
  return drawn;
}

// Treats its three inputs differently, so swapped arguments or a lost parameter change the result.
// With a salt of 0, source 1 over destination 2 gives 3 ^ 1 = 2, while the two swapped give 6 ^ 0
// = 6.
uint32_t saltedBlender(uint32_t source, uint32_t destination, void* parameter) {
  return (source * 3u) ^ (destination >> 1) ^ *static_cast<const uint32_t*>(parameter);
}

// Gives the expected pixel for one sample s over one background pixel d. The table is indexed by
// the mode number, so its order has to follow the modes from 0 to kDrawAdd.
uint32_t modeRule(int32_t mode, uint32_t s, uint32_t d, void* salt) {
  static const BlitMode kPlain[] = {BlitMode::Copy,  BlitMode::Invert, BlitMode::Transparent,
                                    BlitMode::And,   BlitMode::Or,     BlitMode::Xor,
                                    BlitMode::Alpha, BlitMode::Add};
  int32_t fourBytes = 4;
  // Add is the one plain mode given 255 as its last argument; the others get 0.
  if (mode <= kDrawAdd) return referenceBlitPixel(kPlain[mode], s, d, mode == kDrawAdd ? 255 : 0);
  if (mode == kDrawCustom) return saltedBlender(s, d, salt);
  // The remaining modes take their expected value from the blender that blenderForMode returns, so
  // what is tested for them is that it is applied to the right sample and background, not its
  // arithmetic.
  return blenderForMode(mode)(s, d, &fourBytes);
}

// Every mode over a random background against the mode's rule applied to the
// samples.
void checkEveryMode(const Image& image, const Part& part, const Transform& t, int32_t filter,
                    const Samples& samples, const std::string& label) {
  // The expected values compare exactly, even for bilinear, because they start from the captured
  // samples and not from the reference. The tolerance of 1 is spent in checkAgainstRule and does
  // not spread into the blended results.
  uint32_t salt = 0x5A5A1234;
  for (int32_t mode = 0; mode <= kDrawCustom; ++mode) {
    PixelBuffer* target = filledTarget(0);
    // Seeding with the mode gives each mode its own background, and the same one on every run.
    std::mt19937 random(static_cast<uint32_t>(mode));
    std::vector<uint32_t> before;
    for (int32_t y = 0; y < kTargetHeight; ++y)
      for (int32_t x = 0; x < kTargetWidth; ++x) {
        rowOf(target, y)[x] = static_cast<uint32_t>(random());
        // The drawing overwrites the background in place, so the old pixels are kept here for the
        // rule to blend with.
        before.push_back(rowOf(target, y)[x]);
      }
    EXPECT_TRUE(drawImagePartTransformed(image, target, part.x, part.y, part.width, part.height, t,
                                         filter, mode, saltedBlender, &salt));
    int32_t failures = 0;
    for (int32_t y = 0; y < kTargetHeight; ++y) {
      for (int32_t x = 0; x < kTargetWidth; ++x) {
        const size_t k = static_cast<size_t>(y) * kTargetWidth + x;
        // An undrawn pixel must still hold its background, so a mode that writes outside the
        // sampled area fails too.
        const uint32_t want =
            samples.drawn[k] ? modeRule(mode, samples.pixels[k], before[k], &salt) : before[k];
        if (rowOf(target, y)[x] != want && ++failures <= 2) {
          ADD_FAILURE() << label << " filter " << filter << " mode " << mode << " at " << x << ","
                        << y << ": " << std::hex << rowOf(target, y)[x] << " for " << want;
        }
      }
    }
    destroyPixelBuffer(target);
  }
}

// Works out the rectangle the drawing is expected to use. A width or height below 1 stands for the
// image's full size, not for what remains after x or y, while the fields "as passed" keep the
// original value. Both edges are clamped separately, so the result is never empty: x 20 and width
// 3 on an image 11 wide give left 10 and right 10, a single column.
Part clampedPart(const Image& image, int32_t x, int32_t y, int32_t width, int32_t height) {
  Part part{x, y, width, height, 0, 0, 0, 0};
  if (width < 1) width = image.width;
  if (height < 1) height = image.height;
  auto clamp = [](int64_t value, int32_t size) {
    return static_cast<int32_t>(std::min<int64_t>(std::max<int64_t>(value, 0), size - 1));
  };
  part.left = clamp(x, image.width);
  part.top = clamp(y, image.height);
  // The sum is done in 64 bits so that a large x plus a large width cannot overflow before it is
  // clamped.
  part.right = clamp(int64_t{x} + width - 1, image.width);
  part.bottom = clamp(int64_t{y} + height - 1, image.height);
  return part;
}

// Part size, for transforms placed by the part's centre.
struct Case {
  // A plain function pointer is enough because the lambdas in the table capture nothing.
  const char* name;
  Transform (*make)(double width, double height);
};

// The shift carries the part's centre to (x, y): a 13 by 9 part aimed at (20.3, 17.6) has its
// centre at (6.5, 4.5) and moves by 13.8 and 13.1.
Transform centred(Transform t, double width, double height, double x, double y) {
  return translated(about(t, width / 2, height / 2), x - width / 2, y - height / 2);
}

// Ordinary turns, scales and flips come first, then values that strain the arithmetic: an offset
// of 1e12 does not fit in 32 bits, 2.5e24 not even in 64, and 1e308 is close to the largest
// double. Such positions must be limited before they are turned into integers.
const Case kCases[] = {
    {"rotation 0 off the grid",
     [](double w, double h) { return centred(identityTransform(), w, h, 20.3, 17.6); }},
    {"rotation 90", [](double w, double h) { return centred(rotated({}, kPi / 2), w, h, 24, 20); }},
    {"rotation 180", [](double w, double h) { return centred(rotated({}, kPi), w, h, 24, 20); }},
    {"rotation 270",
     [](double w, double h) { return centred(rotated({}, 3 * kPi / 2), w, h, 23.5, 20.5); }},
    {"rotation 17 degrees",
     [](double w, double h) { return centred(rotated({}, 17 * kPi / 180), w, h, 24.2, 19.9); }},
    {"rotation -123.4 degrees scaled 1.7",
     [](double w, double h) {
       return centred(scaled(rotated({}, -123.4 * kPi / 180), 1.7, 1.7), w, h, 24, 20);
     }},
    {"scale 0.37",
     [](double w, double h) { return centred(scaled({}, 0.37, 0.37), w, h, 24, 20); }},
    {"scale 2.5 by 0.6",
     [](double w, double h) { return centred(scaled({}, 2.5, 0.6), w, h, 24.25, 20); }},
    {"whole scale 3 by 2", [](double, double) { return translated(scaled({}, 3, 2), 2, 3); }},
    {"whole scale 2 flipped",
     [](double w, double) { return translated(scaled(flippedX({}, w), 2, 2), 1, 0); }},
    {"flip x", [](double w, double) { return translated(flippedX({}, w), 5, 4); }},
    {"flip y", [](double, double h) { return translated(flippedY({}, h), 5, 4); }},
    {"flip both, rotated 30 degrees",
     [](double w, double h) {
       // The flips are made about the unrotated part, with its own width and height, before the
       // rotation is added.
       return centred(rotated(flippedY(flippedX({}, w), h), kPi / 6), w, h, 24, 20);
     }},
    {"shear", [](double, double) { return Transform{1, 0.7, 3.1, -0.4, 1.2, 9.6}; }},
    {"huge scale", [](double, double) { return translated(scaled({}, 1e6, 3e5), -5e6, -2e6); }},
    {"tiny scale", [](double, double) { return translated(scaled({}, 1e-6, 1e-6), 7.4, 9.2); }},
    {"steep beyond stepping", [](double, double) { return Transform{1e308, 0.3, 2, 0, 1.5, 5}; }},
    {"clipped left and top",
     [](double w, double h) { return centred(rotated(scaled({}, 2, 2), 0.3), w, h, 2, 3); }},
    {"clipped right and bottom",
     [](double w, double h) { return centred(rotated(scaled({}, 2, 2), -0.3), w, h, 45, 37); }},
    {"far beyond the target",
     [](double, double) { return translated(scaled({}, 3, 3), 1e12, 2.5e24); }},
    {"wholly outside", [](double, double) { return translated(rotated({}, 0.5), -200.5, 10); }},
};

TEST_F(TransformDrawTest, EveryCaseFollowsTheRuleInEveryModeWithBothFilters) {
  Image image;
  fillImage(image, 13, 9, 7);
  for (const Case& c : kCases) {
    const Part part = clampedPart(image, 0, 0, 0, 0);
    // These numbers have to match the size given to fillImage, since the placements and flips are
    // worked out from them.
    const Transform t = c.make(13, 9);
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      // One capture serves both checks. The mode check takes the samples as given, so when both
      // fail, the rule check is the one to look at first.
      const Samples samples = captureSamples(image, part, t, filter);
      checkAgainstRule(image, part, t, filter, samples, c.name);
      checkEveryMode(image, part, t, filter, samples, c.name);
    }
  }
}

TEST_F(TransformDrawTest, SourceRectanglesAtTheImageEdgesAreClampedAsDrawImageClampsThem) {
  Image image;
  fillImage(image, 11, 10, 3);
  // On this 11 by 10 image, {7, 6, 10, 10} shrinks to columns 7 to 10 and rows 6 to 9, {-3, 2, 6,
  // 4} keeps columns 0 to 2, {2, -9, 4, 5} lies wholly above the image and becomes row 0 alone,
  // and {3, 2, 0, 0} asks for the full size and ends at the far edges.
  const int32_t parts[][4] = {{0, 0, 5, 4},  {7, 6, 10, 10}, {-3, 2, 6, 4}, {20, 1, 3, 3},
                              {2, -9, 4, 5}, {10, 9, 1, 1},  {3, 2, 0, 0}};
  const Transform t = centred(rotated(scaled({}, 3.3, 2.9), 0.7), 6, 5, 24, 20);
  for (const auto& p : parts) {
    const Part part = clampedPart(image, p[0], p[1], p[2], p[3]);
    const std::string label = "part " + std::to_string(p[0]) + "," + std::to_string(p[1]) + " " +
                              std::to_string(p[2]) + "x" + std::to_string(p[3]);
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      const Samples samples = captureSamples(image, part, t, filter);
      // Since clamping leaves at least one pixel of every part, and the scale is about 3, each
      // part must show on the target; the count keeps the test from passing on an empty drawing.
      EXPECT_GT(checkAgainstRule(image, part, t, filter, samples, label), 0) << label;
    }
  }
}

// Declared ahead because the two tests below call it before its body.
void checkRandomTransforms();

TEST_F(TransformDrawTest, RandomTransformsFollowTheRuleOnEverySamplerPath) {
  for (SamplerPath path : {SamplerPath::Portable, SamplerPath::Avx2}) {
    // A path this machine cannot run is passed over, and the others are still tested.
    if (!selectSamplerPath(path)) continue;
    checkRandomTransforms();
  }
}

TEST_F(TransformDrawTest, RandomTransformsFollowTheRuleOnTheDefaultPath) {
  checkRandomTransforms();
}

// Holds samples to the rule on whichever sampler path is selected at the time, so callers choose
// the path first.
void checkRandomTransforms() {
  Image image;
  fillImage(image, 17, 12, 11);
  std::mt19937 random(2027);
  // Places from -10 to 58 reach past each side of the 48 by 40 target, so some drawings are
  // clipped and some may miss it.
  std::uniform_real_distribution<double> angle(-kPi, kPi), scale(0.3, 3.0), place(-10, 58);
  for (int32_t round = 0; round < 60; ++round) {
    // C++ leaves open the order in which these arguments take their numbers, so a round may stand
    // for another transform under another compiler. The check holds either way, as t is built once
    // and used for both the drawing and the reference.
    const Transform t = centred(rotated(scaled({}, scale(random), scale(random)), angle(random)),
                                17, 12, place(random), place(random));
    const Part part = clampedPart(image, 0, 0, 0, 0);
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      const Samples samples = captureSamples(image, part, t, filter);
      checkAgainstRule(image, part, t, filter, samples, "round " + std::to_string(round));
    }
  }
}

// Bilinear samples of a hard alpha edge along a slow slope: every weight
// from 0 to 1 is reached, where 8-bit weights would miss by more than 1.
TEST_F(TransformDrawTest, BilinearStaysWithinOneAcrossAHardAlphaEdge) {
  Image image;
  ASSERT_TRUE(createImage(image, 4, 4, 0, 32));
  // Both halves are white and only the alpha differs, so an error in the samples comes from the
  // weights given to alpha.
  for (int32_t y = 0; y < 4; ++y)
    for (int32_t x = 0; x < 4; ++x) rowOf(image.buffer, y)[x] = x < 2 ? 0x00FFFFFFu : 0xFFFFFFFFu;
  // The small turn moves the edge slightly from row to row, which spreads the sample positions
  // between the two columns.
  const Transform t = translated(scaled(rotated({}, 0.01), 9.7, 9.7), 3.01, 1.3);
  const Part part = clampedPart(image, 0, 0, 0, 0);
  const Samples samples = captureSamples(image, part, t, kFilterBilinear);
  // The image covers about 38.8 by 38.8 pixels, some 1500, nearly all on the target; 500 proves
  // that the edge was really drawn.
  EXPECT_GT(checkAgainstRule(image, part, t, kFilterBilinear, samples, "edge"), 500);
}

TEST_F(TransformDrawTest, WholeTranslationsAreDrawImageBitForBit) {
  Image image;
  fillImage(image, 13, 9, 5);
  uint32_t salt = 99;
  for (int32_t mode = 0; mode <= kDrawCustom; ++mode) {
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      // Each pair of buffers takes two drawings before it is compared: the first runs over the
      // left and bottom edges, the second over the right and top, since 40 + 13 is past 48 and -4
      // is above row 0.
      PixelBuffer* mine = filledTarget(0x80402010);
      PixelBuffer* theirs = filledTarget(0x80402010);
      // The part also starts outside the image, at -2, and asks for 40 rows of an image with 9, so
      // clamping of the part and clipping at the target must both agree with drawImage.
      EXPECT_TRUE(drawImagePartTransformed(image, mine, -2, 1, 9, 40, translated({}, -3, 35),
                                           filter, mode, saltedBlender, &salt));
      drawImage(image, theirs, -3, 35, -2, 1, 9, 40, mode, saltedBlender, &salt);
      EXPECT_TRUE(drawImageTransformed(image, mine, translated({}, 40, -4), filter, mode,
                                       saltedBlender, &salt));
      drawImage(image, theirs, 40, -4, 0, 0, 0, 0, mode, saltedBlender, &salt);
      EXPECT_EQ(0, std::memcmp(mine->rows(), theirs->rows(),
                               static_cast<size_t>(mine->pitch) * kTargetHeight))
          << "mode " << mode << " filter " << filter;
      destroyPixelBuffer(mine);
      destroyPixelBuffer(theirs);
    }
  }
}

// The fast paths against the general one, on whole-number scales and flips
// whose sample positions never touch a boundary.
TEST_F(TransformDrawTest, FastPathsMatchTheGeneralPath) {
  Image image;
  fillImage(image, 13, 9, 21);
  const Transform transforms[] = {
      translated(scaled({}, 2, 2), 3, 1),
      translated(scaled({}, 2, 2), -3, 5),
      translated(scaled({}, 3, 3), -4, 2),
      translated(scaled({}, 4, 1), 1, 30),
      translated(flippedX({}, 13), 40, 3),
      translated(flippedY({}, 9), 2.5, 33),
      translated(scaled(flippedY({}, 9), 1, 3), 5, 2),
      translated(scaled(flippedX({}, 13), 2, 4), 1, -5),
      translated({}, 0.5, 2),
      translated({}, 38, 34),
  };
  for (const Transform& t : transforms) {
    for (int32_t mode : {0, 6, 2, 9, 21, 7}) {
      PixelBuffer* fast = filledTarget(0xFF336699);
      PixelBuffer* general = filledTarget(0xFF336699);
      // The switch is global, so it is set before each of the two drawings and not left as the
      // last round had it.
      useTransformFastPaths(true);
      EXPECT_TRUE(drawImagePartTransformed(image, fast, 1, 1, 11, 7, t, kFilterNearest, mode));
      useTransformFastPaths(false);
      EXPECT_TRUE(drawImagePartTransformed(image, general, 1, 1, 11, 7, t, kFilterNearest, mode));
      EXPECT_EQ(0, std::memcmp(fast->rows(), general->rows(),
                               static_cast<size_t>(fast->pitch) * kTargetHeight))
          << "mode " << mode << " transform " << t.a << " " << t.e << " " << t.c << " " << t.f;
      destroyPixelBuffer(fast);
      destroyPixelBuffer(general);
    }
  }
  useTransformFastPaths(true);
}

// The vector samplers against the portable ones, bit for bit, on rows of
// every length around the block size, parts at every edge, both filters.
TEST_F(TransformDrawTest, SamplerPathsAgreeBitForBit) {
  // Asked up front so that selecting either path in the loop can be asserted.
  if (!samplerPathAvailable(SamplerPath::Avx2)) GTEST_SKIP() << "no AVX2 here";
  Image image;
  fillImage(image, 37, 23, 13);
  std::mt19937 random(404);
  std::uniform_real_distribution<double> angle(-kPi, kPi), scale(0.2, 4.0), place(-20, 68);
  for (int32_t round = 0; round < 200; ++round) {
    // Parts start from -2 to 37 across and -2 to 23 down, on an image 37 by 23, so they begin
    // before, inside and just past it. A size of 0 also comes up and means the whole width or
    // height.
    const int32_t partX = static_cast<int32_t>(random() % 40) - 2;
    const int32_t partY = static_cast<int32_t>(random() % 26) - 2;
    const int32_t partW = static_cast<int32_t>(random() % 20);
    const int32_t partH = static_cast<int32_t>(random() % 20);
    const Transform t = translated(rotated(scaled({}, scale(random), scale(random)), angle(random)),
                                   place(random), place(random));
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      PixelBuffer* results[2];
      const SamplerPath paths[2] = {SamplerPath::Portable, SamplerPath::Avx2};
      for (int path = 0; path < 2; ++path) {
        // Selected again for every drawing, as the choice outlasts the call. If this fails, the
        // fixture's destructor restores the default.
        ASSERT_TRUE(selectSamplerPath(paths[path]));
        results[path] = filledTarget(0x01020304);
        EXPECT_TRUE(drawImagePartTransformed(image, results[path], partX, partY, partW, partH, t,
                                             filter, kDrawCopy));
      }
      EXPECT_EQ(0, std::memcmp(results[0]->rows(), results[1]->rows(),
                               static_cast<size_t>(results[0]->pitch) * kTargetHeight))
          << "round " << round << " filter " << filter;
      destroyPixelBuffer(results[0]);
      destroyPixelBuffer(results[1]);
    }
  }
  resetSamplerPath();
}

// Drawings find their rows' runs some rows at a time, and in the alpha mode
// sample and blend each run in one pass: held bit for bit against the
// row-by-row drawing that samples and then blends, over a random background,
// on rows of every length around the block size, with parts at every edge
// (small ones copied inside a clear border), drawings clipped on every side,
// drawings taller than one plan and quarter turns, which are not planned.
void checkPlannedAgainstRowByRow(int32_t width, int32_t height, double largestScale, int32_t rounds,
                                 uint32_t seed) {
  // Draws every round twice, fast paths on and then off, and compares the whole buffers. The
  // caller sets the target size and the largest scale, which decide how often drawings are clipped
  // and how tall they get.
  Image image;
  fillImage(image, 37, 23, 17);
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> angle(-kPi, kPi), scale(0.2, largestScale),
      placeX(-12, width + 12), placeY(-12, height + 12);
  for (int32_t round = 0; round < rounds; ++round) {
    const int32_t partX = static_cast<int32_t>(random() % 40) - 2;
    const int32_t partY = static_cast<int32_t>(random() % 26) - 2;
    const int32_t partW = static_cast<int32_t>(random() % 14);
    const int32_t partH = static_cast<int32_t>(random() % 14);
    // Some quarter turns: a coordinate that stays the same along a row, drawn row by row.
    const double turn = round % 8 == 7 ? (round / 8 % 4) * kPi / 2 : angle(random);
    const Transform t = translated(rotated(scaled({}, scale(random), scale(random)), turn),
                                   placeX(random), placeY(random));
    // Used as a seed: the generator is restarted from it for each buffer, so both paths blend over
    // the same background.
    const uint32_t fill = static_cast<uint32_t>(random());
    for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
      // Half of the rounds use the alpha mode, the one with the combined pass. The quarter turns
      // come at rounds 7, 15, 23 and so on, where round % 4 is 3, so they are all drawn in alpha
      // as well.
      const int32_t mode = round % 4 == 0 ? kDrawCopy : round % 4 == 1 ? 21 : kDrawAlpha;
      PixelBuffer* results[2];
      for (int path = 0; path < 2; ++path) {
        // Index 0 holds the planned drawing and index 1 the row-by-row one.
        useTransformFastPaths(path == 0);
        results[path] = createPixelBuffer(width, height, 0, 32);
        std::mt19937 background(fill);
        for (int32_t y = 0; y < height; ++y)
          for (int32_t x = 0; x < width; ++x)
            rowOf(results[path], y)[x] = static_cast<uint32_t>(background());
        EXPECT_TRUE(drawImagePartTransformed(image, results[path], partX, partY, partW, partH, t,
                                             filter, mode));
      }
      EXPECT_EQ(0, std::memcmp(results[0]->rows(), results[1]->rows(),
                               static_cast<size_t>(results[0]->pitch) * height))
          << "round " << round << " filter " << filter << " mode " << mode;
      destroyPixelBuffer(results[0]);
      destroyPixelBuffer(results[1]);
    }
  }
  useTransformFastPaths(true);
}

TEST_F(TransformDrawTest, PlannedAndOnePassDrawingMatchTheRowByRowDrawing) {
  checkPlannedAgainstRowByRow(kTargetWidth, kTargetHeight, 3.0, 400, 505);
  // The tall target is for drawings of many rows: a part of 13 rows at scale 24 is 312 pixels
  // high, more than the 300 there are.
  checkPlannedAgainstRowByRow(90, 300, 24.0, 60, 506);
}

TEST_F(TransformDrawTest, RefusalsDrawNothingAndSayWhy) {
  Image image;
  fillImage(image, 6, 6, 1);
  PixelBuffer* target = filledTarget(0x11223344);
  // A copy of all the bytes, compared once after the last refusal, so a write by any of the
  // refused calls is caught.
  const std::vector<uint8_t> before(target->rows(), target->rows() + target->pitch * kTargetHeight);
  // The singular rows fail in different ways: 2 * 2 - 4 * 1 is exactly 0, while 1e-200 * 1e-200 is
  // not 0 on paper but underflows to 0 in a double. The offset of 1.5 in the later rows keeps them
  // from being whole translations, which are held to drawImage elsewhere.
  const struct {
    Transform t;
    int32_t filter, mode;
    const char* reason;
  } refusals[] = {
      {Transform{0, 0, 1, 0, 0, 1}, 0, 0, "singular"},
      {Transform{2, 4, 0, 1, 2, 0}, 1, 6, "singular"},
      {Transform{NAN, 0, 0, 0, 1, 0}, 0, 6, "not finite"},
      {Transform{1, 0, INFINITY, 0, 1, 0}, 1, 6, "not finite"},
      {Transform{1e-200, 0, 0, 0, 1e-200, 0}, 0, 6, "singular"},
      {translated({}, 1.5, 0), 2, 6, "unknown filter"},
      {translated({}, 1.5, 0), 0, 39, "unknown drawing mode"},
      {translated({}, 1.5, 0), 0, -1, "unknown drawing mode"},
      {translated({}, 1.5, 0), 0, kDrawCustom, "needs a blender"},
  };
  for (const auto& refusal : refusals) {
    // Cleared each time so that the reason found belongs to this call and not to the row before.
    clearLastError();
    EXPECT_FALSE(drawImageTransformed(image, target, refusal.t, refusal.filter, refusal.mode));
    EXPECT_NE(std::string(lastError()).find(refusal.reason), std::string::npos) << lastError();
  }
  Image empty;
  EXPECT_FALSE(drawImageTransformed(empty, target, translated({}, 1.5, 0), 0, 0));
  EXPECT_NE(std::string(lastError()).find("no pixels"), std::string::npos);
  EXPECT_EQ(0, std::memcmp(before.data(), target->rows(), before.size()));
  destroyPixelBuffer(target);
}

TEST_F(TransformDrawTest, TheSkipRuleOfFadedImagesHolds) {
  Image image;
  fillImage(image, 6, 6, 1);
  PixelBuffer* target = filledTarget(0xFF000000);
  // With so low an opacity and no savedAlpha the call still returns true but leaves the target as
  // it was: a skipped drawing is a success, not a refusal.
  image.opacity = 3;
  const Transform t = translated(scaled({}, 1.5, 1.5), 0.5, 0.5);
  EXPECT_TRUE(drawImageTransformed(image, target, t, kFilterNearest, kDrawCopy));
  EXPECT_EQ(rowOf(target, 2)[2], 0xFF000000u);
  // One byte for each of the 6 by 6 pixels. With savedAlpha present the same call draws, and its
  // zeros do not show in the copied pixel.
  image.savedAlpha = static_cast<uint8_t*>(std::calloc(36, 1));
  EXPECT_TRUE(drawImageTransformed(image, target, t, kFilterNearest, kDrawCopy));
  // Target pixel 2 has its centre at 2.5, and (2.5 - 0.5) / 1.5 = 1.33, so the nearest source
  // pixel is 1 in both directions.
  EXPECT_EQ(rowOf(target, 2)[2], rowOf(image.buffer, 1)[1]);
  destroyPixelBuffer(target);
}

// An image drawn onto itself samples the image as it was before the drawing.
TEST_F(TransformDrawTest, AnImageDrawnOntoItselfReadsItsOldPixels) {
  Image image, copy;
  fillImage(image, 20, 20, 4);
  fillImage(copy, 20, 20, 4);
  // At this scale a drawing made in place would read its own output: row 10 samples source row 4,
  // since (10.5 - 1) / 2 = 4.75, and row 4 would already be overwritten when working downwards.
  const Transform t = translated(scaled({}, 2, 2), 1, 1);
  for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
    EXPECT_TRUE(drawImageTransformed(image, image, t, filter, kDrawCopy));
    // Starts with the same pixels as the source, because row 0 and column 0 are not covered by the
    // drawing and must match too.
    Image expected;
    fillImage(expected, 20, 20, 4);
    EXPECT_TRUE(drawImageTransformed(copy, expected, t, filter, kDrawCopy));
    EXPECT_EQ(0, std::memcmp(image.buffer->rows(), expected.buffer->rows(),
                             static_cast<size_t>(image.pitch) * 20));
    // The drawing has changed the image, so it is filled again for the next filter; copy is only
    // read and stays as it is.
    fillImage(image, 20, 20, 4);
  }
}

// Onto the screen: what lands there is what lands on a buffer of its size,
// and every pixel changed lies inside transformedBounds.
TEST_F(TransformDrawTest, OntoTheScreenWithinTheBounds) {
  // The screen is stood for by an Image left without pixels, passed as the target.
  Image image, screen;
  fillImage(image, 30, 20, 8);
  PixelBuffer* buffer = createPixelBuffer(640, 480, 0, 32);
  uint32_t* pixels = screenAddress();
  const int32_t pitch = backend_.screen().pitch;
  // Cleared to 0 so that any other value found later counts as drawn. Rows are stepped by the
  // pitch in bytes, which may be more than 640 * 4.
  for (int32_t y = 0; y < 480; ++y)
    std::memset(reinterpret_cast<uint8_t*>(pixels) + y * pitch, 0, 640 * 4);
  // Centred at (630, 5), in the top right corner, so the drawing is clipped by two edges of the
  // screen.
  const Transform t = centred(rotated(scaled({}, 3.1, 2.2), 2.1), 30, 20, 630, 5);
  for (int32_t filter : {kFilterNearest, kFilterBilinear}) {
    EXPECT_TRUE(drawImageTransformed(image, screen, t, filter, kDrawAlpha));
    EXPECT_TRUE(drawImageTransformed(image, buffer, t, filter, kDrawAlpha));
  }
  // One rectangle serves both filters, as they were drawn with the same transform, one over the
  // other.
  const Rect bounds = transformedBounds(image, t);
  int32_t changed = 0;
  for (int32_t y = 0; y < 480; ++y) {
    const auto* row =
        reinterpret_cast<const uint32_t*>(reinterpret_cast<uint8_t*>(pixels) + y * pitch);
    for (int32_t x = 0; x < 640; ++x) {
      // Stops at the first difference, since the loop covers 307200 pixels.
      ASSERT_EQ(row[x], rowOf(buffer, y)[x]) << x << "," << y;
      if (row[x] == 0) continue;
      ++changed;
      // The right and bottom edges are exclusive: a pixel at bounds.x + bounds.width is already
      // outside.
      EXPECT_TRUE(x >= bounds.x && x < bounds.x + bounds.width && y >= bounds.y &&
                  y < bounds.y + bounds.height)
          << x << "," << y;
    }
  }
  // The whole drawing would cover about 93 by 44 pixels, so even clipped it must change far more
  // than a few; without this an empty screen would pass.
  EXPECT_GT(changed, 500);
  destroyPixelBuffer(buffer);
}

}  // namespace
}  // namespace brindle
