// Our UTF-8 decoder: NUL-terminated bytes to code points, every maximal
// ill-formed subpart (the Unicode rule) replaced by one U+FFFD.
#pragma once

#include <string>

namespace brindle {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Replaces `out` with the code points of `text` up to its first NUL byte;
// nothing past the NUL is read. A null text gives no code points.
void decodeUtf8(const char* text, std::u32string& out);

}  // namespace brindle
