// Truth values: the engine's booleans are signed 32-bit words, -1 for true
// and 0 for false, so they can be stored in records and compared as numbers.
//
// Truth is a class of exactly one such word rather than a plain int32_t so
// that every natural way of testing one is right: `playing == true`,
// `playing == kTrue`, `if (playing)` and `playing != 0` all agree. (With a
// plain -1, `== true` compares -1 with 1 and is false.) It converts to the
// word implicitly, so arithmetic, switches and `!= 0` work as before; it is
// built from a bool or from any integer, a non-zero one giving -1.
#pragma once

#include <cstdint>
#include <type_traits>

namespace brindle {

class Truth {
 public:
  // Uninitialised like the word it replaces, so records keep trivial
  // construction; `Truth t{}` is false.
  Truth() = default;
  constexpr Truth(bool value) : word_(value ? -1 : 0) {}  // NOLINT: implicit by design
  template <class Integer, std::enable_if_t<std::is_integral_v<Integer> &&
                                                 !std::is_same_v<Integer, bool>,
                                             int> = 0>
  constexpr Truth(Integer value) : word_(value != 0 ? -1 : 0) {}  // NOLINT: implicit by design

  // The stored word: -1 or 0.
  constexpr operator int32_t() const { return word_; }  // NOLINT: implicit by design

  friend constexpr bool operator==(Truth a, Truth b) { return a.word_ == b.word_; }
  friend constexpr bool operator!=(Truth a, Truth b) { return a.word_ != b.word_; }
  // Against a bool: the truth, not the word.
  friend constexpr bool operator==(Truth a, bool b) { return (a.word_ != 0) == b; }
  friend constexpr bool operator==(bool a, Truth b) { return b == a; }
  friend constexpr bool operator!=(Truth a, bool b) { return !(a == b); }
  friend constexpr bool operator!=(bool a, Truth b) { return !(b == a); }
  // Against a number: the word, so `== -1` and `!= 0` read as they always did.
  friend constexpr bool operator==(Truth a, int32_t b) { return a.word_ == b; }
  friend constexpr bool operator==(int32_t a, Truth b) { return a == b.word_; }
  friend constexpr bool operator!=(Truth a, int32_t b) { return a.word_ != b; }
  friend constexpr bool operator!=(int32_t a, Truth b) { return a != b.word_; }

 private:
  int32_t word_;
};
static_assert(sizeof(Truth) == 4 && alignof(Truth) == 4, "a Truth is one 32-bit word");
static_assert(std::is_trivially_copyable_v<Truth>, "records of truths are copied as bytes");

constexpr Truth kTrue = true;
constexpr Truth kFalse = false;

inline constexpr Truth toTruth(bool value) { return value; }

}  // namespace brindle
