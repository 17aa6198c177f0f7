// Our UTF-8 decoder: NUL-terminated bytes to code points, every maximal
// ill-formed subpart (the Unicode rule) replaced by one U+FFFD.
#pragma once

#include <string>

namespace brindle {

constexpr char32_t kReplacementCharacter = 0xFFFD;

// Replaces `out` with the code points of `text` up to its first NUL byte;
// nothing past the NUL is read. A null text gives no code points.
void decodeUtf8(const char* text, std::u32string& out);
// The same for exactly `length` bytes, the end acting as the NUL would.
void decodeUtf8(const char* bytes, size_t length, std::u32string& out);
// Replaces `out` with the UTF-8 form of `length` code points (each a scalar
// value, as the decoder gives them).
void encodeUtf8(const char32_t* text, size_t length, std::string& out);

}  // namespace brindle
