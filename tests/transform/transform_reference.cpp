/*
 * Works out what a transformed drawing may put at one target pixel and judges a renderer's result
 * against it. referenceSample carries the pixel's centre back into the part, then either gathers
 * the pixels that nearest sampling may pick or sums the bilinear mix. checkSample takes that
 * result with the renderer's own answer. It tells the two filters apart only by whether
 * nearestChoices is empty, so a bilinear result must leave that list empty.
 */
#include "transform_reference.h"

#include <cmath>
#include <cstdio>

namespace brindle {

namespace {

// Within this distance of a sampling boundary either side may be taken.
constexpr long double kBoundary = 1.0L / 256;
constexpr long double kTolerance = 1.0L + 1e-9L;

// Solves the two equations by Cramer's rule, widening the coefficients before any product is
// formed. A zero determinant is not refused here: it yields infinities or NaN, which the callers'
// range checks turn into "outside the part".
void mapBack(const Transform& t, long double x, long double y, long double& u, long double& v) {
  const long double a = t.a, b = t.b, c = t.c, d = t.d, e = t.e, f = t.f;
  const long double det = a * e - b * d;
  u = (e * (x - c) - b * (y - f)) / det;
  v = (a * (y - f) - d * (x - c)) / det;
}

// The whole numbers n with |p - n| within the boundary zone of p, and floor(p).
std::vector<int64_t> floorChoices(long double p) {
  // Far outside any part: one choice, held where it cannot overflow.
  if (!(std::fabs(p) < 1e9L)) return {p > 0 ? int64_t{1000000000} : int64_t{-1000000000}};
  std::vector<int64_t> choices{static_cast<int64_t>(std::floor(p))};
  const long double nearest = std::nearbyint(p);
  // With p = 5.002 or 4.999 the choices are 4 and 5; with p = 5.3 only 5 remains.
  if (std::fabs(p - nearest) <= kBoundary) {
    choices = {static_cast<int64_t>(nearest) - 1, static_cast<int64_t>(nearest)};
  }
  return choices;
}

// The weight of the part along one axis at position p (u - 0.5), and whether
// p lies within the boundary zone of the part's ends at -1 and size.
long double insideWeight(long double p, int32_t size) {
  const long double floorP = std::floor(p);
  const long double frac = p - floorP;
  long double weight = 0;
  // A neighbour outside the part adds nothing: for size 4, p = -0.25 has only pixel 0, with weight
  // 0.75, and p = 1.5 has the full 1.
  if (floorP >= 0 && floorP < size) weight += 1 - frac;
  if (floorP + 1 >= 0 && floorP + 1 < size) weight += frac;
  return weight;
}

}  // namespace

ReferenceSample referenceSample(const PartWords& part, const Transform& t, int32_t filter,
                                int32_t x, int32_t y) {
  ReferenceSample sample;
  long double u, v;
  mapBack(t, x + 0.5L, y + 0.5L, u, v);
  if (filter == kFilterNearest) {
    for (int64_t i : floorChoices(u)) {
      for (int64_t j : floorChoices(v)) {
        // Choices on both sides of the part's edge set both flags, so u = 0.001 may be drawn or
        // not.
        if (i >= 0 && j >= 0 && i < part.width && j < part.height) {
          sample.mayBeDrawn = true;
          sample.nearestChoices.push_back(
              part.at(static_cast<int32_t>(i), static_cast<int32_t>(j)));
        } else {
          sample.mayBeUndrawn = true;
        }
      }
    }
    return sample;
  }
  // Negated so that NaN also ends here; it keeps the casts to int64_t below in range.
  if (!(std::fabs(u) < 1e9L && std::fabs(v) < 1e9L)) {
    sample.mayBeUndrawn = true;  // far outside the part
    return sample;
  }
  // Pixel centres lie at halves, so this shift puts them on whole numbers: u = 2.75 gives 2.25,
  // three quarters pixel 2 and one quarter pixel 3.
  const long double pu = u - 0.5L, pv = v - 0.5L;
  const long double wu = insideWeight(pu, part.width), wv = insideWeight(pv, part.height);
  const bool nearEdge =
      (std::fabs(pu + 1) <= kBoundary || std::fabs(pu - part.width) <= kBoundary ||
       std::fabs(pv + 1) <= kBoundary || std::fabs(pv - part.height) <= kBoundary);
  sample.mayBeDrawn = wu > 0 && wv > 0;
  sample.mayBeUndrawn = !sample.mayBeDrawn || nearEdge;
  if (!sample.mayBeDrawn && nearEdge) sample.mayBeDrawn = true;  // the mix is clear there
  const int64_t i0 = static_cast<int64_t>(std::floor(pu)),
                j0 = static_cast<int64_t>(std::floor(pv));
  const long double fx = pu - i0, fy = pv - j0;
  for (int dj = 0; dj < 2; ++dj) {
    for (int di = 0; di < 2; ++di) {
      const int64_t i = i0 + di, j = j0 + dj;
      // The weights are not scaled up to make good a skipped neighbour, so alpha fades out across
      // the part's edge.
      if (i < 0 || j < 0 || i >= part.width || j >= part.height) continue;
      const long double w = (di ? fx : 1 - fx) * (dj ? fy : 1 - fy);
      const uint32_t pixel = part.at(static_cast<int32_t>(i), static_cast<int32_t>(j));
      const long double a = pixel >> 24;
      sample.alpha += w * a;
      for (int c = 0; c < 3; ++c)
        sample.premultiplied[c] += w * a * ((pixel >> (8 * c)) & 0xFF) / 255;
    }
  }
  return sample;
}

std::string checkSample(const ReferenceSample& expected, bool drawn, uint32_t sample) {
  char text[200];
  if (!drawn) return expected.mayBeUndrawn ? "" : "not drawn where the rule draws";
  if (!expected.mayBeDrawn) return "drawn where the rule draws nothing";
  if (!expected.nearestChoices.empty()) {
    for (uint32_t choice : expected.nearestChoices)
      if (choice == sample) return "";
    std::snprintf(text, sizeof text, "nearest sample %08x, the rule gives %08x", sample,
                  expected.nearestChoices.front());
    return text;
  }
  const long double alpha = sample >> 24;
  bool good = std::fabs(alpha - expected.alpha) <= kTolerance;
  for (int c = 0; c < 3; ++c) {
    // Colours are compared after multiplying by alpha, since faint pixels hold colour only
    // coarsely: at alpha 2, channel values 255 and 128 differ by just under 1.
    const long double premultiplied = ((sample >> (8 * c)) & 0xFF) * alpha / 255;
    good = good && std::fabs(premultiplied - expected.premultiplied[c]) <= kTolerance;
  }
  if (good) return "";
  std::snprintf(text, sizeof text,
                "bilinear sample %08x, the rule gives alpha %.3Lf, "
                "premultiplied %.3Lf %.3Lf %.3Lf (blue, green, red)",
                sample, expected.alpha, expected.premultiplied[0], expected.premultiplied[1],
                expected.premultiplied[2]);
  return text;
}

}  // namespace brindle
