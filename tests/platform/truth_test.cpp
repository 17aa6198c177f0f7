// Truth: one 32-bit word holding -1 or 0, which every natural comparison
// reads right.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <type_traits>

#include "platform/truth.h"

namespace brindle {
namespace {

// A record of the kind games keep: its truths keep their places and size.
struct Flags {
  int32_t before;
  Truth held;
  Truth open;
  int32_t after;
};
// Four words without padding: a Truth takes exactly the room of an int32_t.
static_assert(sizeof(Flags) == 16 && offsetof(Flags, held) == 4 && offsetof(Flags, after) == 12);
static_assert(std::is_standard_layout_v<Flags> && std::is_trivial_v<Flags>);

// Copies the stored bits, since a plain assignment would go through Truth's conversions and could
// hide a wrong word.
int32_t wordOf(Truth t) {
  int32_t word;
  std::memcpy(&word, &t, sizeof word);
  return word;
}

TEST(Truth, StoresMinusOneOrZeroWhateverItIsMadeFrom) {
  EXPECT_EQ(wordOf(kTrue), -1);
  EXPECT_EQ(wordOf(kFalse), 0);
  EXPECT_EQ(wordOf(Truth(true)), -1);
  EXPECT_EQ(wordOf(Truth(false)), 0);
  EXPECT_EQ(wordOf(Truth(-1)), -1);
  EXPECT_EQ(wordOf(Truth(1)), -1);
  EXPECT_EQ(wordOf(Truth(0x10000)), -1) << "a wide flag must not be cut to 0";
  // The low 32 bits of this value are all zero, so it must be compared with zero before it is
  // narrowed.
  EXPECT_EQ(wordOf(Truth(int64_t{1} << 40)), -1);
  EXPECT_EQ(wordOf(Truth(0u)), 0);
  EXPECT_EQ(wordOf(Truth{}), 0);
  EXPECT_EQ(wordOf(toTruth(3 > 2)), -1);
}

TEST(Truth, ComparesEqualToTrueAndKTrueAndMinusOneWhenTrue) {
  const Truth yes = kTrue, no = kFalse;
  // The comparisons a user writes, each both ways round.
  EXPECT_TRUE(yes == true);
  // The word is -1 while true promotes to 1, so comparing the two as plain integers would say they
  // differ.
  EXPECT_TRUE(true == yes);
  EXPECT_FALSE(yes != true);
  EXPECT_TRUE(yes == kTrue);
  EXPECT_TRUE(yes == -1);
  EXPECT_TRUE(yes != 0);
  EXPECT_TRUE(yes);
  EXPECT_FALSE(!yes);
  EXPECT_TRUE(no == false);
  EXPECT_TRUE(false == no);
  EXPECT_TRUE(no != true);
  EXPECT_TRUE(no == kFalse);
  EXPECT_TRUE(no == 0);
  EXPECT_FALSE(no);
  EXPECT_NE(yes, no);
  EXPECT_EQ(yes, true);
  EXPECT_EQ(no, false);
}

TEST(Truth, ConvertsToBoolAndToItsWord) {
  const bool fromYes = kTrue;
  const bool fromNo = kFalse;
  EXPECT_TRUE(fromYes);
  EXPECT_FALSE(fromNo);
  const int32_t word = kTrue;
  EXPECT_EQ(word, -1) << "the word, not the bool's 1";
  // Arithmetic uses the word; by way of bool the sum would be 1.
  EXPECT_EQ(kTrue + 0, -1);
  int32_t chosen = 0;
  // A switch needs one unambiguous conversion to an integer, and it must yield the word for case
  // -1 to match.
  switch (kTrue) {
    case -1: chosen = 1; break;
    default: break;
  }
  EXPECT_EQ(chosen, 1);
}

}  // namespace
}  // namespace brindle
