// Loading fonts: files, memory and the built-in font; metrics from FreeType;
// and bad input (missing, empty, truncated, hostile table directories, sizes
// out of range) giving false with the font left as it was, still drawing as
// before.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <future>
#include <thread>
#include <utility>
#include <vector>

#include <zlib.h>

#include "engine/text/font_cache.h"
#include "engine/text/font_face.h"
#include "engine/text/text.h"
#include "platform/last_error.h"
#include "tests/image/screen_fixture.h"
#include "tests/text/text_oracle.h"

namespace brindle {
namespace {

uint32_t be32(const uint8_t* p) {
  return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}
void putBe32(uint8_t* p, uint32_t v) {
  p[0] = v >> 24, p[1] = v >> 16, p[2] = v >> 8, p[3] = v;
}

std::string writeTemp(const char* name, const std::vector<uint8_t>& bytes) {
  const std::string path = ::testing::TempDir() + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
  std::fclose(file);
  return path;
}

// What `font` draws: a fixed string onto a fresh picture.
std::vector<uint8_t> drawnBy(Font& font) {
  Image target;
  createImage(target, 160, 40, 0xFF102030, 32);
  drawText(font, target, 4, 28, "Quiz 42!", 0xFFFFFFFF, kDrawAlpha);
  return blockBytes(target.buffer);
}

void putBe16(uint8_t* p, uint32_t v) { p[0] = v >> 8, p[1] = v; }

// The same font as a WOFF 1.0 file: each table zlib-compressed when that
// makes it smaller, four-byte aligned, behind a 44-byte header.
std::vector<uint8_t> toWoff(const std::vector<uint8_t>& sfnt) {
  const uint32_t tables = (uint32_t{sfnt[4]} << 8) | sfnt[5];
  std::vector<uint8_t> woff(44 + 20 * tables, 0);
  uint32_t totalSfnt = 12 + 16 * tables;
  for (uint32_t t = 0; t < tables; ++t) {
    const uint8_t* record = sfnt.data() + 12 + 16 * t;
    const uint32_t offset = be32(record + 8), length = be32(record + 12);
    std::vector<uint8_t> packed(compressBound(length));
    uLongf packedLength = packed.size();
    compress2(packed.data(), &packedLength, sfnt.data() + offset, length, 9);
    const bool compressed = packedLength < length;
    const uint8_t* body = compressed ? packed.data() : sfnt.data() + offset;
    const uint32_t stored = compressed ? static_cast<uint32_t>(packedLength) : length;
    while (woff.size() % 4) woff.push_back(0);
    uint8_t* entry = woff.data() + 44 + 20 * t;
    std::memcpy(entry, record, 4);  // tag
    putBe32(entry + 4, static_cast<uint32_t>(woff.size()));
    putBe32(entry + 8, stored);
    putBe32(entry + 12, length);
    std::memcpy(entry + 16, record + 4, 4);  // checksum
    woff.insert(woff.end(), body, body + stored);
    totalSfnt += (length + 3) & ~3u;
  }
  while (woff.size() % 4) woff.push_back(0);
  std::memcpy(woff.data(), "wOFF", 4);
  std::memcpy(woff.data() + 4, sfnt.data(), 4);  // flavour
  putBe32(woff.data() + 8, static_cast<uint32_t>(woff.size()));
  putBe16(woff.data() + 12, tables);
  putBe32(woff.data() + 16, totalSfnt);
  return woff;
}

// The offset of the table `tag` in a TrueType file, or 0.
uint32_t tableOffset(const std::vector<uint8_t>& sfnt, const char* tag) {
  const uint32_t tables = (uint32_t{sfnt[4]} << 8) | sfnt[5];
  for (uint32_t t = 0; t < tables; ++t)
    if (std::memcmp(sfnt.data() + 12 + 16 * t, tag, 4) == 0)
      return be32(sfnt.data() + 12 + 16 * t + 8);
  return 0;
}

// A one-table WOFF file of 76 bytes whose table claims `original` bytes
// from its 12 stored ones, and whose header claims `total` in all.
std::vector<uint8_t> claimingWoff(uint32_t original, uint32_t total) {
  std::vector<uint8_t> woff(76, 0);
  std::memcpy(woff.data(), "wOFF", 4);
  putBe32(woff.data() + 4, 0x00010000);
  putBe32(woff.data() + 8, 76);
  putBe16(woff.data() + 12, 1);
  putBe32(woff.data() + 16, total);
  std::memcpy(woff.data() + 44, "glyf", 4);
  putBe32(woff.data() + 48, 64);
  putBe32(woff.data() + 52, 12);
  putBe32(woff.data() + 56, original);
  return woff;
}

long peakResidentKb() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

// loadFontFile of `path` on a thread of its own: false when it has not
// returned within 10 s (the thread is then left blocked).
bool loadReturnsSoon(const std::string& path, Truth& result) {
  auto done = std::make_shared<std::promise<Truth>>();
  std::future<Truth> answer = done->get_future();
  std::thread([path, done] {
    Font font;
    done->set_value(loadFontFile(font, path.c_str(), 16));
  }).detach();
  if (answer.wait_for(std::chrono::seconds(10)) != std::future_status::ready) return false;
  result = answer.get();
  return true;
}

class FontLoadTest : public ScreenTest {};

TEST_F(FontLoadTest, GlyphsFarLargerThanTheirEmDrawAsMissing) {
  // DejaVu Sans claiming 16 units to the em: at 16 pixels every outline is
  // over a thousand pixels tall. Its glyphs are measured before they are
  // rendered and draw as nothing; the same glyphs at the largest em size a
  // font may have (the same outlines in pixels) still render.
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  std::vector<uint8_t> bytes = fileBytes(path);
  const uint32_t head = tableOffset(bytes, "head");
  ASSERT_NE(head, 0u);
  putBe16(bytes.data() + head + 18, 16);  // unitsPerEm
  Font hostile, large;
  ASSERT_EQ(loadFontMemory(hostile, bytes.data(), bytes.size(), 16), kTrue);
  ASSERT_EQ(loadFontFile(large, path.c_str(), kMaxFontPixelHeight), kTrue);
  for (const char c : {'H', 'W', 'g'}) {
    const uint32_t hostileGlyph = FT_Get_Char_Index(hostile.face->face, c);
    const uint32_t largeGlyph = FT_Get_Char_Index(large.face->face, c);
    EXPECT_TRUE(cachedGlyph(hostile, hostileGlyph).coverage.empty()) << c;
    EXPECT_FALSE(cachedGlyph(large, largeGlyph).coverage.empty()) << c;
  }
  Image target, untouched;
  createImage(target, 200, 60, 0xFF102030, 32);
  createImage(untouched, 200, 60, 0xFF102030, 32);
  drawText(hostile, target, 0, 40, "Hello, world", 0xFFFFFFFF, kDrawAlpha);
  EXPECT_EQ(blockBytes(target.buffer), blockBytes(untouched.buffer));
}

TEST_F(FontLoadTest, WoffSizesAreBoundedBeforeFreeTypeSeesThem) {
  struct Case {
    const char* what;
    std::vector<uint8_t> woff;
    const char* reason;
  };
  const Case cases[] = {
      {"a 2000 MiB table", claimingWoff(2000u << 20, (2000u << 20) + 28), "256 MiB"},
      {"a table of 1 MiB from 12 bytes", claimingWoff(1u << 20, (1u << 20) + 28),
       "claims 1048576 bytes from 12"},
      {"a table stored larger than it is", claimingWoff(8, 36), "stored larger"},
  };
  const long before = peakResidentKb();
  for (const Case& c : cases) {
    Font font;
    clearLastError();
    EXPECT_EQ(loadFontMemory(font, c.woff.data(), c.woff.size(), 16), kFalse) << c.what;
    EXPECT_NE(std::strstr(lastError(), c.reason), nullptr) << c.what << ": " << lastError();
  }
  // Nothing near the claimed sizes was ever taken.
  EXPECT_LT(peakResidentKb() - before, 64 * 1024);
}

TEST_F(FontLoadTest, OnlyRegularFilesAreReadAndNothingWaits) {
  // A FIFO without a writer, one with a writer that never writes, a device
  // that never ends and a folder: each refused at once with its reason.
  const std::string fifo = ::testing::TempDir() + "brindle_font_fifo";
  unlink(fifo.c_str());
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  for (const bool writer : {false, true}) {
    const int held = writer ? open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
    Truth result = kTrue;
    ASSERT_TRUE(loadReturnsSoon(fifo, result)) << "the load waits on a FIFO";
    EXPECT_EQ(result, kFalse);
    if (held >= 0) close(held);
  }
  for (const std::string& path : {fifo, std::string("/dev/zero")}) {
    Font font;
    clearLastError();
    EXPECT_EQ(loadFontFile(font, path.c_str(), 16), kFalse) << path;
    EXPECT_NE(std::strstr(lastError(), "not a regular file"), nullptr) << lastError();
  }
  Font font;
  EXPECT_EQ(loadFontFile(font, ::testing::TempDir().c_str(), 16), kFalse);
  EXPECT_NE(std::strstr(lastError(), "a folder, not a file"), nullptr) << lastError();
  unlink(fifo.c_str());
}

TEST_F(FontLoadTest, MetricsComeFromFreeTypeAtTheEmSize) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  for (const int32_t size : {1, 9, 16, 48, kMaxFontPixelHeight}) {
    Font font;
    ASSERT_EQ(loadFontFile(font, path.c_str(), size), kTrue) << size;
    OracleFont oracle(path, size);
    const FT_Size_Metrics& metrics = oracle.face->size->metrics;
    EXPECT_EQ(font.pixelHeight, size);
    EXPECT_EQ(fontAscender(font), roundHalfUp26_6(metrics.ascender));
    EXPECT_EQ(fontLineHeight(font), roundHalfUp26_6(metrics.height));
    EXPECT_EQ(font.descender, -roundHalfUp26_6(metrics.descender));
  }
}

TEST_F(FontLoadTest, MemoryIsCopiedAndTheBuiltinFontNeedsNoFile) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  Font fromFile, fromMemory;
  ASSERT_EQ(loadFontFile(fromFile, path.c_str(), 20), kTrue);
  std::vector<uint8_t> bytes = fileBytes(path);
  ASSERT_EQ(loadFontMemory(fromMemory, bytes.data(), bytes.size(), 20), kTrue);
  std::fill(bytes.begin(), bytes.end(), 0);
  bytes.clear();
  bytes.shrink_to_fit();
  EXPECT_EQ(drawnBy(fromMemory), drawnBy(fromFile));

  Font builtin;
  ASSERT_EQ(loadBuiltinFont(builtin, 3), kTrue);
  EXPECT_EQ(builtin.builtinScale, 3);
  EXPECT_EQ(fontAscender(builtin), 27);
  EXPECT_EQ(fontLineHeight(builtin), 36);
  for (const int32_t scale : {0, -1, kMaxBuiltinFontScale + 1})
    EXPECT_EQ(loadBuiltinFont(builtin, scale), kFalse) << scale;
  EXPECT_EQ(builtin.builtinScale, 3);
}

TEST_F(FontLoadTest, AWoffFileDrawsLikeItsTrueTypeFont) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  const std::vector<uint8_t> woff = toWoff(fileBytes(path));
  Font fromTrueType, fromWoff;
  ASSERT_EQ(loadFontFile(fromTrueType, path.c_str(), 18), kTrue);
  ASSERT_EQ(loadFontMemory(fromWoff, woff.data(), woff.size(), 18), kTrue);
  EXPECT_EQ(drawnBy(fromWoff), drawnBy(fromTrueType));
  // A WOFF table running past the end is refused like a TrueType one.
  std::vector<uint8_t> cut(woff.begin(), woff.end() - 8);
  putBe32(cut.data() + 8, static_cast<uint32_t>(cut.size()));
  EXPECT_EQ(loadFontMemory(fromWoff, cut.data(), cut.size(), 18), kFalse);
}

TEST_F(FontLoadTest, BadInputYieldsFalseAndLeavesTheFontDrawingAsBefore) {
  REQUIRE_FONT(path, "DejaVuSans.ttf");
  const std::vector<uint8_t> good = fileBytes(path);
  ASSERT_GT(good.size(), 1000u);

  // A table record (the fourth) whose offset, or length, points past the end.
  std::vector<uint8_t> offsetPast = good, lengthPast = good;
  putBe32(offsetPast.data() + 12 + 3 * 16 + 8, static_cast<uint32_t>(good.size()) + 4);
  putBe32(lengthPast.data() + 12 + 3 * 16 + 12,
          static_cast<uint32_t>(good.size()) - be32(good.data() + 12 + 3 * 16 + 8) + 1);
  // The directory claims more tables than the file holds.
  std::vector<uint8_t> tooManyTables(good.begin(), good.begin() + 64);
  tooManyTables[4] = 0x7F;
  // A collection header with nothing behind it, and a WOFF header that lies
  // about its length.
  std::vector<uint8_t> collection = {'t', 't', 'c', 'f', 0, 1, 0, 0, 0, 0, 0, 1, 0, 0, 0, 200};
  std::vector<uint8_t> woff(44, 0);
  std::memcpy(woff.data(), "wOFF", 4);
  putBe32(woff.data() + 8, 4000);
  std::vector<uint8_t> noise(5000);
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<uint8_t>(i * 131 + 7);

  // Each with the reason it gives (from memory; a file may add its own).
  struct Bad {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* reason;
  };
  const std::string fourth(reinterpret_cast<const char*>(good.data()) + 12 + 3 * 16, 4);
  const std::string pastTheEnd = "font: table '" + fourth + "' lies past the end";
  const Bad badFiles[] = {
      {"empty", {}, "font: no data"},
      {"four bytes", {0, 1, 0, 0}, "font: the data ends in its header"},
      {"first 1000 bytes", std::vector<uint8_t>(good.begin(), good.begin() + 1000),
       "lies past the end"},
      {"first half", std::vector<uint8_t>(good.begin(), good.begin() + good.size() / 2),
       "lies past the end"},
      {"all but the last byte", std::vector<uint8_t>(good.begin(), good.end() - 1),
       "lies past the end"},
      {"table offset past the end", offsetPast, pastTheEnd.c_str()},
      {"table length past the end", lengthPast, pastTheEnd.c_str()},
      {"directory longer than the file", tooManyTables,
       "font: its table directory runs past the end"},
      {"empty collection", collection, "font: a font of the collection lies past the end"},
      {"WOFF with a wrong length", woff, "font: the WOFF header gives another length"},
      {"noise", noise, "font: FreeType cannot read it"},
  };

  for (const bool builtinFirst : {false, true}) {
    Font font;
    font.language = "en";
    ASSERT_EQ(builtinFirst ? loadBuiltinFont(font, 2) : loadFontFile(font, path.c_str(), 18),
              kTrue);
    const std::vector<uint8_t> before = drawnBy(font);
    const int32_t lineHeight = font.lineHeight, ascender = font.ascender;
    auto unchanged = [&](const char* what) {
      EXPECT_EQ(font.lineHeight, lineHeight) << what;
      EXPECT_EQ(font.ascender, ascender) << what;
      EXPECT_EQ(drawnBy(font), before) << what;
    };
    for (const Bad& bad : badFiles) {
      clearLastError();
      EXPECT_EQ(loadFontMemory(font, bad.bytes.data(), bad.bytes.size(), 18), kFalse)
          << bad.what;
      EXPECT_NE(std::strstr(lastError(), bad.reason), nullptr) << bad.what << ": " << lastError();
      unchanged(bad.what);
      const std::string file = writeTemp("bad_font.ttf", bad.bytes);
      clearLastError();
      EXPECT_EQ(loadFontFile(font, file.c_str(), 18), kFalse) << bad.what;
      EXPECT_STRNE(lastError(), "") << bad.what;
      EXPECT_EQ(std::strchr(lastError(), '\n'), nullptr) << lastError();
      unchanged(bad.what);
    }
    clearLastError();
    EXPECT_EQ(loadFontFile(font, "/nonexistent/font.ttf", 18), kFalse);
    EXPECT_STREQ(lastError(), "file not found: /nonexistent/font.ttf");
    EXPECT_EQ(loadFontFile(font, ::testing::TempDir().c_str(), 18), kFalse);  // a folder
    EXPECT_EQ(loadFontFile(font, nullptr, 18), kFalse);
    EXPECT_EQ(loadFontMemory(font, nullptr, 100, 18), kFalse);
    for (const int32_t size : {0, -5, kMaxFontPixelHeight + 1}) {
      EXPECT_EQ(loadFontFile(font, path.c_str(), size), kFalse) << size;
      EXPECT_EQ(loadFontMemory(font, good.data(), good.size(), size), kFalse) << size;
      EXPECT_NE(std::strstr(lastError(), "pixel height"), nullptr) << lastError();
    }
    unchanged("the calls without input");
    EXPECT_EQ(font.language, "en");
  }
}

TEST_F(FontLoadTest, MovingHandsTheFontOver) {
  Font source;
  ASSERT_EQ(loadBuiltinFont(source, 2), kTrue);
  const std::vector<uint8_t> expected = drawnBy(source);
  std::vector<Font> fonts;
  fonts.push_back(std::move(source));
  fonts.emplace_back();
  EXPECT_EQ(drawnBy(fonts[0]), expected);
  EXPECT_EQ(source.cache, nullptr);
  EXPECT_EQ(source.lineHeight, 0);
  Font assigned;
  ASSERT_EQ(loadBuiltinFont(assigned, 5), kTrue);
  assigned = std::move(fonts[0]);
  EXPECT_EQ(drawnBy(assigned), expected);
}

TEST_F(FontLoadTest, ReleasingEmptiesTheFontButKeepsItsSettings) {
  Font font;
  font.language = "fr";
  font.cacheLimit = 12345;
  ASSERT_EQ(loadBuiltinFont(font, 1), kTrue);
  releaseFont(font);
  EXPECT_EQ(font.lineHeight, 0);
  EXPECT_EQ(font.cache, nullptr);
  EXPECT_EQ(font.language, "fr");
  EXPECT_EQ(font.cacheLimit, 12345u);
  Font empty;
  EXPECT_EQ(drawnBy(font), drawnBy(empty));
  releaseFont(font);  // twice is harmless
  int32_t width = -1, height = -1;
  measureText(font, "abc", width, height);
  EXPECT_EQ(width, 0);
  EXPECT_EQ(height, 0);
}

}  // namespace
}  // namespace brindle
