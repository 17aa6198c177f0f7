// The conversion of screen words to canvas bytes: every length around the
// vector's four pixels at every start, every byte value in every channel,
// and nothing written past the end.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "platform/web/canvas_bytes.h"

namespace brindle {
namespace {

TEST(CanvasBytes, EveryWordBecomesRedGreenBlueAndOpaqueAtEveryLengthAndStart) {
  std::mt19937 random(7);
  std::vector<uint32_t> words(64 + 3);
  for (uint32_t& w : words) w = static_cast<uint32_t>(random());
  for (size_t start = 0; start < 4; ++start)
    for (size_t count = 0; count <= 64; ++count) {
      std::vector<uint8_t> out(4 * count + 8, 0xA5);
      toCanvasBytes(words.data() + start, count, out.data());
      for (size_t i = 0; i < count; ++i) {
        const uint32_t w = words[start + i];
        const uint8_t expected[4] = {static_cast<uint8_t>(w >> 16), static_cast<uint8_t>(w >> 8),
                                     static_cast<uint8_t>(w), 255};
        for (int c = 0; c < 4; ++c)
          ASSERT_EQ(out[4 * i + c], expected[c])
              << "start " << start << " count " << count << " pixel " << i << " byte " << c;
      }
      for (size_t i = 4 * count; i < out.size(); ++i) ASSERT_EQ(out[i], 0xA5) << "past the end";
    }
}

TEST(CanvasBytes, EveryByteValueReachesItsChannel) {
  std::vector<uint32_t> words(256);
  for (uint32_t v = 0; v < 256; ++v)
    words[v] = ((255 - v) << 24) | (v << 16) | (((v * 7) & 0xFF) << 8) | ((v * 13) & 0xFF);
  std::vector<uint8_t> out(4 * words.size());
  toCanvasBytes(words.data(), words.size(), out.data());
  for (uint32_t v = 0; v < 256; ++v) {
    ASSERT_EQ(out[4 * v], v);
    ASSERT_EQ(out[4 * v + 1], (v * 7) & 0xFF);
    ASSERT_EQ(out[4 * v + 2], (v * 13) & 0xFF);
    ASSERT_EQ(out[4 * v + 3], 255);
  }
}

}  // namespace
}  // namespace brindle
