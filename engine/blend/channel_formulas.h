// The channel formula of every engine blender, written once.
//
// Each formula is a template over a lane type V: a plain int32_t for the
// per-pixel blenders, or a vector of unsigned 16-bit lanes (GCC vector
// extensions) for the row kernels. The formulas are arranged so that every
// intermediate value stays within 0 to 65535 and never goes negative in a
// branch that is kept; that is what lets one text serve both lane types.
// Division goes through Ops<V>, which each lane type provides (integer
// division for scalars, single-precision division for vectors, exact for
// these operand sizes).
//
// Everything here has internal linkage on purpose: the vector kernels are
// compiled once per instruction set, and an inline function shared between
// those translation units could be merged by the linker into the copy built
// for the wrong processor.
#pragma once

#include <cstdint>

#include "engine/blend/blend.h"

namespace brindle {
namespace channel {
namespace {

// A lane vector or scalar filled with one constant.
template <int32_t kValue, class V>
inline V constant() {
  return V{} + kValue;
}

template <class V>
inline V minOf(V a, V b) {
  return a < b ? a : b;
}

template <class V>
inline V maxOf(V a, V b) {
  return a < b ? b : a;
}

// Division helpers; each vector lane type provides its own.
template <class V>
struct Ops;

template <>
struct Ops<int32_t> {
  // floor(n / den) for n >= 0, den >= 1.
  static int32_t divFloor(int32_t n, int32_t den) { return n / den; }
  // The nearest integer to n / den (never a half here), 255 when above 255.
  static int32_t divRoundCapped(int32_t n, int32_t den) {
    return n > 255 * den ? 255 : (2 * n + den) / (2 * den);
  }
  static int32_t curve(int32_t x) { return interpolationCurve[x]; }
};

// Blenders whose three colour channels follow the same formula have
// kCopiedChannel -1; the channel-copy blenders name the one channel (0 blue,
// 1 green, 2 red) that comes from the source, the others keep the destination.
struct UniformFormula {
  static constexpr int kCopiedChannel = -1;
};

struct Normal : UniformFormula {
  template <class V>
  static V apply(V s, V) {
    return s;
  }
};

struct Multiply : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return (s * d + 1) >> 8;
  }
};

struct Screen : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return 255 - (((255 - s) * (255 - d) + 1) >> 8);
  }
};

struct Darken : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return minOf(s, d);
  }
};

struct Lighten : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return maxOf(s, d);
  }
};

struct Difference : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return maxOf(s, d) - minOf(s, d);
  }
};

struct Exclusion : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return s + d - ((s * d + 1) >> 7);
  }
};

// 255 - |255 - d - s| with t = d + s: t itself up to 255, 510 - t above.
struct Negation : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    V t = s + d;
    return t > 255 ? 510 - t : t;
  }
};

struct Interpolation : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return minOf(V(Ops<V>::curve(s) + Ops<V>::curve(d)), constant<255, V>());
  }
};

// d + 2s - 256, clamped.
struct LinearLight : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    V t = d + 2 * s;
    return t < 256 ? constant<0, V>() : minOf(V(t - 256), constant<255, V>());
  }
};

struct Average : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return (s + d + 1) >> 1;
  }
};

// Both halves are formed and one kept; the discarded half may wrap.
template <class V>
inline V overlayHalves(V chooser, V s, V d) {
  V low = (d * s + 1) >> 7;
  V high = 255 - (((255 - d) * (255 - s) + 1) >> 7);
  return chooser < 128 ? low : high;
}

struct Overlay : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return overlayHalves(d, s, d);
  }
};

struct HardLight : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return overlayHalves(s, s, d);
  }
};

struct SoftLight : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    V m = (s * d + 1) >> 8;
    V k = 256 - (((255 - d) * (255 - s) + 1) >> 8);
    return m + ((d * (k - m)) >> 8);
  }
};

struct ColorDodge : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return Ops<V>::divRoundCapped(d * 256, 256 - s);
  }
};

struct InverseColorDodge : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return Ops<V>::divRoundCapped(s * 256, 256 - d);
  }
};

// One division serves both halves: the low half is x·128 div (256 - y), the
// high half 255 - ((255 - y)·128) div (x + 1).
template <class V>
inline V softDodgeHalves(V x, V y) {
  auto low = x + y < 256;
  V quotient = Ops<V>::divFloor(low ? V(x * 128) : V((255 - y) * 128), low ? V(256 - y) : V(x + 1));
  return low ? quotient : V(255 - quotient);
}

struct SoftDodge : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return softDodgeHalves(d, s);
  }
};

struct SoftBurn : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return softDodgeHalves(s, d);
  }
};

// 255 - q clamped at 0, for q >= 0.
template <class V>
inline V invertClamped(V q) {
  return q < 255 ? V(255 - q) : constant<0, V>();
}

struct ColorBurn : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return invertClamped(Ops<V>::divFloor((255 - d) * 256, s + 1));
  }
};

struct InverseColorBurn : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return invertClamped(Ops<V>::divFloor((255 - s) * 256, d + 1));
  }
};

struct Reflect : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return minOf(Ops<V>::divFloor(d * d, 256 - s), constant<255, V>());
  }
};

struct Glow : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return minOf(Ops<V>::divFloor(s * s, 256 - d), constant<255, V>());
  }
};

struct Freeze : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return invertClamped(Ops<V>::divFloor((255 - d) * (255 - d), s + 1));
  }
};

struct Heat : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return invertClamped(Ops<V>::divFloor((255 - s) * (255 - s), d + 1));
  }
};

struct Additive : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    return minOf(V(s + d), constant<255, V>());
  }
};

// s + d - 256, clamped (never above 254).
struct Subtractive : UniformFormula {
  template <class V>
  static V apply(V s, V d) {
    V t = s + d;
    return t < 256 ? constant<0, V>() : V(t - 256);
  }
};

template <int kChannel>
struct ChannelCopy {
  static constexpr int kCopiedChannel = kChannel;
};

using RedChannel = ChannelCopy<2>;
using GreenChannel = ChannelCopy<1>;
using BlueChannel = ChannelCopy<0>;

}  // namespace
}  // namespace channel
}  // namespace brindle
