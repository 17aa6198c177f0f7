// The UTF-8 decoder: well-formed sequences of every length, and each
// maximal ill-formed subpart becoming one U+FFFD (overlong forms,
// surrogates, values past U+10FFFF, truncated sequences, stray bytes, a NUL
// inside a sequence), nothing read past the NUL.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/text/utf8.h"

namespace brindle {
namespace {

struct Case {
  const char* bytes;
  std::u32string expected;
};

constexpr char32_t R = kReplacementCharacter;

TEST(Utf8Test, DecodesAndReplacesMaximalSubparts) {
  const Case cases[] = {
      {"", U""},
      {"abc", U"abc"},
      {"\x7F", U"\x7F"},
      {"\xC2\x80\xDF\xBF", U"\u0080\u07FF"},
      {"\xE0\xA0\x80\xEF\xBF\xBF", U"\u0800\uFFFF"},
      {"\xF0\x90\x80\x80\xF4\x8F\xBF\xBF", U"\U00010000\U0010FFFF"},
      {"\xED\x9F\xBF\xEE\x80\x80", U"\uD7FF\uE000"},  // either side of the surrogates
      // Overlong forms: C0 and C1 never start a sequence, E0 and F0 refuse
      // a second byte that would make one.
      {"\xC0\xAF", {R, R}},
      {"\xC1\xBF", {R, R}},
      {"\xE0\x80\xAF", {R, R, R}},
      {"\xF0\x80\x80\xAF", {R, R, R, R}},
      // Surrogates encoded directly.
      {"\xED\xA0\x80", {R, R, R}},
      {"\xED\xBF\xBFz", {R, R, R, U'z'}},
      // Past U+10FFFF, and bytes that can never appear.
      {"\xF4\x90\x80\x80", {R, R, R, R}},
      {"\xF5\x80", {R, R}},
      {"\xFE\xFF", {R, R}},
      // Stray continuation bytes, one replacement each.
      {"\x80\xBFx", {R, R, U'x'}},
      // Truncated sequences: the valid prefix is one replacement.
      {"\xE2\x82", {R}},
      {"\xE2\x82x", {R, U'x'}},
      {"\xF0\x9F\x98", {R}},
      {"\xF0\x9F\x98\xC3\xA9", {R, U'\u00E9'}},
      {"a\xF1\x80\x80\xE1\x80\xC2", {U'a', R, R, R}},
      // The Unicode standard's own example of maximal subparts.
      {"\x61\xF1\x80\x80\xE1\x80\xC2\x62\x80\x63\x80\xBF\x64",
       {U'a', R, R, R, U'b', R, U'c', R, R, U'd'}},
  };
  std::u32string out, bounded, again;
  std::string encoded;
  for (const Case& c : cases) {
    decodeUtf8(c.bytes, out);
    EXPECT_EQ(out, c.expected) << "bytes of length " << std::strlen(c.bytes);
    // The length-bounded form, and the encoder giving bytes that decode back.
    decodeUtf8(c.bytes, std::strlen(c.bytes), bounded);
    EXPECT_EQ(bounded, c.expected);
    encodeUtf8(out.data(), out.size(), encoded);
    decodeUtf8(encoded.c_str(), again);
    EXPECT_EQ(again, c.expected);
  }
  // A bounded decode ends a sequence cut by the length as a NUL would.
  decodeUtf8("\xE2\x82\xAC", 2, bounded);
  EXPECT_EQ(bounded, std::u32string{R});
}

TEST(Utf8Test, StopsAtTheNulEvenInsideASequence) {
  // The bytes after each NUL are poison the decoder must not reach; the
  // buffer ends right after them so a read past shows under AddressSanitizer.
  const std::vector<std::pair<std::vector<char>, std::u32string>> cases = {
      {{'a', '\0', 'b'}, U"a"},
      {{'\xE2', '\0', '\x82', '\xAC'}, {R}},
      {{'\xF0', '\x9F', '\0', '\x98', '\x80'}, {R}},
      {{'\0', 'x'}, U""},
  };
  std::u32string out;
  for (const auto& [bytes, expected] : cases) {
    std::vector<char> exact(bytes);
    decodeUtf8(exact.data(), out);
    EXPECT_EQ(out, expected);
  }
  decodeUtf8(nullptr, out);
  EXPECT_TRUE(out.empty());
}

}  // namespace
}  // namespace brindle
