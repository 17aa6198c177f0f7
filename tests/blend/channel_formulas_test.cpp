// Every channel formula, in its fast form, against the literal formula over
// all 256 x 256 source and destination values: once on plain integers (the
// per-pixel blenders) and once on 16-bit vector lanes (the row kernels'
// arithmetic, with single-precision division).
#include "engine/blend/channel_formulas.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "engine/blend/blend.h"
#include "engine/blend/blend_kernels.h"
#include "engine/blend/reference_blenders.h"

// Runs each channel formula in two forms over all source and destination values and compares both
// with the literal formula. The formulas are templates: called with integers they give the
// per-pixel form, and called with GenericLanes they work on eight 16-bit lanes, taking division
// and curve lookup from the Ops specialisation here. A macro list pairs the formulas with
// consecutive mode numbers. A separate test checks that the literal formulas stay between 0 and
// 255.
typedef uint16_t GenericLanes __attribute__((vector_size(16)));
// 16 bytes hold eight uint16_t lanes, so this must change together with the vector size. It also
// has to divide 256 for the destination loop to end exactly at 255.
constexpr int kGenericLaneCount = 8;

namespace brindle {
namespace channel {
namespace {

// Has to stand before the first formula is used with GenericLanes, since a template cannot be
// specialised after it has been instantiated for that type.
template <>
struct Ops<GenericLanes> {
  // The cast truncates, which is the floor for unsigned operands. Single precision is enough: a
  // quotient just below a whole number misses it by at least one part in 65536, far more than
  // float rounding can close.
  static GenericLanes divFloor(GenericLanes n, GenericLanes den) {
    GenericLanes q;
    for (int i = 0; i < kGenericLaneCount; ++i) {
      q[i] = static_cast<uint16_t>(static_cast<float>(n[i]) / static_cast<float>(den[i]));
    }
    return q;
  }
  // Adding 0.5 before truncation rounds halves up: 5/2 becomes 3.0 and gives 3. The cap of 255.5
  // truncates to 255, and it also catches the infinity from a positive n over zero, which could
  // not be converted to uint16_t.
  static GenericLanes divRoundCapped(GenericLanes n, GenericLanes den) {
    GenericLanes q;
    for (int i = 0; i < kGenericLaneCount; ++i) {
      const float quotient = static_cast<float>(n[i]) / static_cast<float>(den[i]) + 0.5f;
      q[i] = static_cast<uint16_t>(quotient > 255.5f ? 255.5f : quotient);
    }
    return q;
  }
  static GenericLanes curve(GenericLanes x) {
    GenericLanes out;
    for (int i = 0; i < kGenericLaneCount; ++i) out[i] = interpolationCurve[x[i]];
    return out;
  }
};

}  // namespace
}  // namespace channel

namespace {

template <class F>
void expectFormulaMatchesLiteral(int32_t mode) {
  // Formulas with a kCopiedChannel of zero or more are skipped, but the caller still counts their
  // mode.
  if constexpr (F::kCopiedChannel < 0) {
    int scalarMismatches = 0;
    int laneMismatches = 0;
    for (int32_t s = 0; s < 256; ++s) {
      for (int32_t d0 = 0; d0 < 256; d0 += kGenericLaneCount) {
        GenericLanes sLanes, dLanes;
        for (int i = 0; i < kGenericLaneCount; ++i) {
          sLanes[i] = static_cast<uint16_t>(s);
          dLanes[i] = static_cast<uint16_t>(d0 + i);
        }
        const GenericLanes lanes = F::apply(sLanes, dLanes);
        for (int i = 0; i < kGenericLaneCount; ++i) {
          const int32_t d = d0 + i;
          const int32_t expected = referenceChannel(mode, 0, s, d);
          // The counter rises only on a mismatch, because && stops earlier otherwise. Each form
          // reports its first five.
          if (F::apply(s, d) != expected && ++scalarMismatches <= 5) {
            ADD_FAILURE() << "mode " << mode << " s " << s << " d " << d << ": integer form "
                          << F::apply(s, d) << ", literal " << expected;
          }
          if (lanes[i] != expected && ++laneMismatches <= 5) {
            ADD_FAILURE() << "mode " << mode << " s " << s << " d " << d << ": lane form "
                          << lanes[i] << ", literal " << expected;
          }
        }
      }
    }
  }
}

TEST(ChannelFormulas, FastFormsMatchTheLiteralFormulasEverywhere) {
  // The lane lookup reads the table directly and does not build it.
  buildInterpolationCurve();
  int32_t mode = kFirstBlendMode + 1;
// The mode++ ties each formula to its number by list order alone. A missing or extra entry shifts
// the final count.
#define BRINDLE_CHECK_FORMULA(formula) expectFormulaMatchesLiteral<channel::formula>(mode++);
  BRINDLE_BLEND_FORMULAS_IN_MODE_ORDER(BRINDLE_CHECK_FORMULA)
#undef BRINDLE_CHECK_FORMULA
  EXPECT_EQ(mode, kLastBlendMode + 1);
}

// The literal formulas stay inside a byte; the clamps are where they say.
TEST(ChannelFormulas, LiteralResultsAreBytes) {
  for (int32_t mode = 9; mode <= 37; ++mode) {
    for (int32_t s = 0; s < 256; ++s) {
      for (int32_t d = 0; d < 256; ++d) {
        for (int32_t channel = 0; channel < 3; ++channel) {
          const int32_t v = referenceChannel(mode, channel, s, d);
          if (v < 0 || v > 255) {
            ADD_FAILURE() << "mode " << mode << " s " << s << " d " << d << " gives " << v;
            return;
          }
        }
      }
    }
  }
}

}  // namespace
}  // namespace brindle
