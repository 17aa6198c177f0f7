// The UTF-8 decoder. A sequence is read while its bytes stay inside the
// ranges of a well-formed sequence; where it leaves them, the bytes read so
// far (at least one) become one U+FFFD and decoding resumes at the byte that
// broke the sequence, which is how a NUL inside a sequence still ends the text.
#include "engine/text/utf8.h"

#include <cstdint>
#include <cstring>

namespace brindle {

namespace {

// The number of bytes a sequence starting with `lead` has, and the range its
// second byte must lie in; 0 for a byte that cannot start one.
struct LeadRule {
  int32_t length;
  uint8_t secondLow;
  uint8_t secondHigh;
};

LeadRule leadRule(uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return {2, 0x80, 0xBF};
  if (lead == 0xE0) return {3, 0xA0, 0xBF};
  if (lead == 0xED) return {3, 0x80, 0x9F};  // no surrogates
  if (lead >= 0xE1 && lead <= 0xEF) return {3, 0x80, 0xBF};
  if (lead == 0xF0) return {4, 0x90, 0xBF};
  if (lead >= 0xF1 && lead <= 0xF3) return {4, 0x80, 0xBF};
  if (lead == 0xF4) return {4, 0x80, 0x8F};  // nothing above U+10FFFF
  return {0, 0, 0};
}

}  // namespace

void decodeUtf8(const char* bytes, size_t length, std::u32string& out) {
  out.clear();
  if (!bytes) return;
  const auto* data = reinterpret_cast<const uint8_t*>(bytes);
  // At most one code point a byte: written in place, the string cut to
  // what was written at the end.
  out.resize(length);
  char32_t* written = out.data();
  // Reads stop at `length`: a sequence cut off there is truncated.
  auto at = [&](size_t i) -> uint8_t { return i < length ? data[i] : 0; };
  size_t i = 0;
  while (i < length) {
    const uint8_t lead = data[i];
    if (lead < 0x80) {
      *written++ = lead;
      ++i;
      continue;
    }
    const LeadRule rule = leadRule(lead);
    if (rule.length == 0) {
      *written++ = kReplacementCharacter;
      ++i;
      continue;
    }
    char32_t value = lead & (0xFF >> (rule.length + 1));
    int32_t taken = 1;
    while (taken < rule.length) {
      const uint8_t next = at(i + static_cast<size_t>(taken));
      const uint8_t low = taken == 1 ? rule.secondLow : 0x80;
      const uint8_t high = taken == 1 ? rule.secondHigh : 0xBF;
      if (next < low || next > high) break;  // a NUL or the end stops it too
      value = (value << 6) | (next & 0x3F);
      ++taken;
    }
    *written++ = taken == rule.length ? value : kReplacementCharacter;
    i += static_cast<size_t>(taken);
  }
  out.resize(static_cast<size_t>(written - out.data()));
}

void decodeUtf8(const char* text, std::u32string& out) {
  if (!text) {
    out.clear();
    return;
  }
  decodeUtf8(text, std::strlen(text), out);
}

void encodeUtf8(const char32_t* text, size_t length, std::string& out) {
  out.clear();
  for (size_t i = 0; i < length; ++i) {
    const char32_t c = text[i];
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

}  // namespace brindle
