// The font cache: glyph and line lookups, line ink composition and eviction
// of the least recently used entries.
#include "engine/text/font_cache.h"

#include <algorithm>
#include <climits>
#include <cstring>

#include "engine/text/coverage_rows.h"
#include "engine/text/font_face.h"
#include "engine/text/shape_line.h"
#include "engine/text/utf8.h"

namespace brindle {

namespace {

// What an entry costs beyond its vectors' contents: the list node, the map
// slot and the records.
constexpr size_t kEntryOverheadBytes = sizeof(FontCache::Entry) + 64;
// A line's ink is kept up to this share of the budget and this width; wider
// lines are drawn glyph by glyph.
constexpr size_t kInkShareOfBudget = 16;
constexpr int32_t kMaxInkWidth = 8192;
constexpr uint32_t kMaxGlyphs = 65536;
// Passing lines whose storage outlives their draw, and the ink each may keep.
constexpr size_t kKeptPassingLines = 32;
constexpr size_t kKeptPassingInkBytes = size_t{64} << 10;

FontCache& cacheOf(Font& font) {
  if (!font.cache) font.cache = new FontCache;
  return *font.cache;
}

void touch(FontCache& cache, std::list<FontCache::Entry>::iterator entry) {
  if (entry->usedInDraw == cache.draw) return;
  entry->usedInDraw = cache.draw;
  if (entry != cache.entries.begin())
    cache.entries.splice(cache.entries.begin(), cache.entries, entry);
}

// Drops the shaped lines and the wraps (which were measured with them).
void dropLines(FontCache& cache) {
  auto drop = [&](auto& map) {
    for (auto& [text, entry] : map) {
      cache.bytes -= entry->bytes;
      cache.entries.erase(entry);
    }
    map.clear();
  };
  drop(cache.lines);
  drop(cache.wraps);
}

}  // namespace

size_t LineKeyHash::operator()(const std::string& key) const {
  const char* bytes = key.data();
  size_t left = key.size();
  uint64_t hash = 0x9E3779B97F4A7C15ull ^ left;
  auto mix = [&](uint64_t word) {
    hash = (hash ^ word) * 0xFF51AFD7ED558CCDull;
    hash ^= hash >> 32;
  };
  for (; left >= 8; bytes += 8, left -= 8) {
    uint64_t word;
    std::memcpy(&word, bytes, 8);
    mix(word);
  }
  uint64_t tail = 0;
  std::memcpy(&tail, bytes, left);
  mix(tail);
  hash *= 0xC4CEB9FE1A85EC53ull;
  return static_cast<size_t>(hash ^ (hash >> 29));
}

const GlyphBitmap& cachedGlyph(Font& font, uint32_t glyph) {
  FontCache& cache = cacheOf(font);
  if (glyph >= kMaxGlyphs) glyph = 0;
  if (glyph >= cache.glyphs.size()) cache.glyphs.resize(glyph + 1, cache.entries.end());
  if (cache.glyphs[glyph] != cache.entries.end()) {
    touch(cache, cache.glyphs[glyph]);
    return cache.glyphs[glyph]->bitmap;
  }
  cache.entries.emplace_front().usedInDraw = cache.draw;
  FontCache::Entry& entry = cache.entries.front();
  entry.glyph = glyph;
  if (font.face)
    renderFaceGlyph(*font.face, glyph, entry.bitmap);
  else
    renderBuiltinGlyph(glyph, font.builtinScale, entry.bitmap);
  entry.bytes = kEntryOverheadBytes + entry.bitmap.coverage.size();
  cache.bytes += entry.bytes;
  cache.glyphs[glyph] = cache.entries.begin();
  return entry.bitmap;
}

namespace {

ShapedLine& passingLine(Font& font, const char32_t* text, size_t length, int32_t direction);

// Slots of the table of lines met once (a power of two); a collision only
// makes a line wait one more meeting, or be kept a meeting early.
constexpr size_t kLinesMetOnceSlots = 1024;

// Whether the line in cache.lineKey was met before (remembering it when not).
bool lineMetBefore(FontCache& cache) {
  if (cache.linesMetOnce.empty()) cache.linesMetOnce.assign(kLinesMetOnceSlots, 0);
  const uint64_t hash = LineKeyHash{}(cache.lineKey) | 1;
  uint64_t& slot = cache.linesMetOnce[hash & (kLinesMetOnceSlots - 1)];
  if (slot == hash) return true;
  slot = hash;
  return false;
}

// The line whose UTF-8 is in cache.lineKey; `codepoints` (null: decode the
// key) are shaped on a miss.
ShapedLine& lookUpLine(Font& font, const char32_t* codepoints, size_t length,
                       int32_t direction) {
  FontCache& cache = cacheOf(font);
  if (cache.lineLanguage != font.language) {
    dropLines(cache);
    cache.lineLanguage = font.language;
  }
  auto found = cache.lines.find(cache.lineKey);
  if (found != cache.lines.end()) {
    touch(cache, found->second);
    return found->second->line;
  }
  if (!codepoints) {
    decodeUtf8(cache.lineKey.data(), cache.lineKey.size(), cache.lineCodepoints);
    codepoints = cache.lineCodepoints.data();
    length = cache.lineCodepoints.size();
  }
  // A line met for the first time is drawn as a passing line: text that
  // changes every frame would otherwise ink, colour and keep every line
  // only to evict it unused.
  if (!lineMetBefore(cache)) return passingLine(font, codepoints, length, direction);
  cache.entries.emplace_front().usedInDraw = cache.draw;
  FontCache::Entry& entry = cache.entries.front();
  entry.kind = FontCache::Entry::kLine;
  shapeLine(font, codepoints, length, entry.line, static_cast<LineDirection>(direction));
  entry.line.entryBytes = &entry.bytes;
  entry.text = cache.lineKey;
  entry.bytes = kEntryOverheadBytes + entry.text.size() * 2 +
                entry.line.glyphs.size() * sizeof(PlacedGlyph);
  cache.bytes += entry.bytes;
  cache.lines.emplace(entry.text, cache.entries.begin());
  return entry.line;
}

// A line shaped for the draw under way only: nothing looked up or kept, and
// the storage of an earlier draw's line reused.
ShapedLine& passingLine(Font& font, const char32_t* text, size_t length, int32_t direction) {
  FontCache& cache = cacheOf(font);
  if (cache.passingUsed == cache.passingLines.size())
    cache.passingLines.push_back(std::make_unique<ShapedLine>());
  ShapedLine& line = *cache.passingLines[cache.passingUsed++];
  shapeLine(font, text, length, line, static_cast<LineDirection>(direction));
  line.inkReady = false;
  line.inkUsable = false;
  line.entryBytes = nullptr;
  return line;
}

// Forgets the passing lines of the draw just done, keeping the storage of a
// few (and only moderate inks) for the next.
void endPassingLines(FontCache& cache) {
  if (cache.passingLines.size() > kKeptPassingLines)
    cache.passingLines.resize(kKeptPassingLines);
  for (const auto& line : cache.passingLines)
    if (line->ink.coverage.capacity() > kKeptPassingInkBytes) line->ink = CoverageBox{};
  cache.passingUsed = 0;
}

}  // namespace

ShapedLine& cachedLine(Font& font, const char* text, size_t length) {
  FontCache& cache = cacheOf(font);
  if (!font.keepLines) {
    decodeUtf8(text, length, cache.lineCodepoints);
    return passingLine(font, cache.lineCodepoints.data(), cache.lineCodepoints.size(), 0);
  }
  // The key reuses its storage: no allocation for a line found.
  cache.lineKey.assign(text, length);
  return lookUpLine(font, nullptr, 0, 0);
}

ShapedLine& cachedLine(Font& font, const char32_t* text, size_t length, int32_t direction) {
  if (!font.keepLines) return passingLine(font, text, length, direction);
  std::string& key = cacheOf(font).lineKey;
  encodeUtf8(text, length, key);
  // A given direction follows a NUL, which no line's own text holds.
  if (direction != 0) {
    key += '\0';
    key += static_cast<char>('0' + direction);
  }
  return lookUpLine(font, text, length, direction);
}

const std::vector<std::pair<size_t, size_t>>* cachedWrap(Font& font, const std::string& key) {
  FontCache& cache = cacheOf(font);
  if (cache.lineLanguage != font.language) {
    dropLines(cache);
    cache.lineLanguage = font.language;
  }
  auto found = cache.wraps.find(key);
  if (found == cache.wraps.end()) return nullptr;
  touch(cache, found->second);
  return &found->second->wrapLines;
}

void keepWrap(Font& font, const std::string& key,
              const std::vector<std::pair<size_t, size_t>>& lines) {
  FontCache& cache = cacheOf(font);
  if (cache.wraps.count(key)) return;
  cache.entries.emplace_front().usedInDraw = cache.draw;
  FontCache::Entry& entry = cache.entries.front();
  entry.kind = FontCache::Entry::kWrap;
  entry.text = key;
  entry.wrapLines = lines;
  entry.bytes = kEntryOverheadBytes + key.size() * 2 + lines.size() * sizeof(lines[0]);
  cache.bytes += entry.bytes;
  cache.wraps.emplace(entry.text, cache.entries.begin());
}

bool lineInk(Font& font, ShapedLine& line) {
  if (line.inkReady) return line.inkUsable;
  line.inkReady = true;
  line.inkUsable = false;
  // Nothing is evicted before trimFontCache, so the bitmaps stay put.
  std::vector<const GlyphBitmap*>& bitmaps = cacheOf(font).inkGlyphs;
  bitmaps.clear();
  int64_t left = INT64_MAX, top = INT64_MAX, right = INT64_MIN, bottom = INT64_MIN;
  for (const PlacedGlyph& placed : line.glyphs) {
    const GlyphBitmap& bitmap = cachedGlyph(font, placed.glyph);
    bitmaps.push_back(&bitmap);
    if (bitmap.coverage.empty()) continue;
    const int64_t x = int64_t{placed.x} + bitmap.left;
    const int64_t y = int64_t{placed.y} - bitmap.top;
    left = std::min(left, x);
    top = std::min(top, y);
    right = std::max(right, x + bitmap.width);
    bottom = std::max(bottom, y + bitmap.height);
  }
  CoverageBox& ink = line.ink;
  if (left > right) {  // no ink at all: an empty box, usable
    ink = CoverageBox{};
    line.inkUsable = true;
    return true;
  }
  const int64_t width = right - left, height = bottom - top;
  const size_t budget = std::max<size_t>(font.cacheLimit / kInkShareOfBudget, 1);
  if (width > kMaxInkWidth || width * height > static_cast<int64_t>(budget)) return false;
  // Far-flung positions (a hostile font's advances) stay on the glyph path,
  // which places pieces in 64-bit arithmetic.
  if (left < INT32_MIN / 2 || right > INT32_MAX / 2 || top < INT32_MIN / 2 ||
      bottom > INT32_MAX / 2)
    return false;

  ink.x = static_cast<int32_t>(left);
  ink.y = static_cast<int32_t>(top);
  ink.width = static_cast<int32_t>(width);
  ink.height = static_cast<int32_t>(height);
  ink.coverage.assign(static_cast<size_t>(width * height) + kCoverageSlackBytes, 0);
  for (size_t g = 0; g < line.glyphs.size(); ++g) {
    const GlyphBitmap& bitmap = *bitmaps[g];
    if (bitmap.coverage.empty()) continue;
    const int32_t x = line.glyphs[g].x + bitmap.left - ink.x;
    const int32_t y = line.glyphs[g].y - bitmap.top - ink.y;
    maxCoverageBlock(ink.coverage.data() + static_cast<size_t>(y) * ink.width + x,
                     static_cast<size_t>(ink.width), bitmap.coverage.data(), bitmap.width,
                     bitmap.height);
  }
  if (line.entryBytes) {
    *line.entryBytes += ink.coverage.size();
    cacheOf(font).bytes += ink.coverage.size();
  }
  line.inkUsable = true;
  return true;
}

void trimFontCache(Font& font) {
  if (!font.cache) return;
  FontCache& cache = *font.cache;
  endPassingLines(cache);
  ++cache.draw;
  if (!font.keepLines) dropLines(cache);
  trimWords(cache.words, wordBudget(font));
  while (cache.bytes + cache.words.bytes > font.cacheLimit && !cache.entries.empty()) {
    FontCache::Entry& oldest = cache.entries.back();
    if (oldest.kind == FontCache::Entry::kLine)
      cache.lines.erase(oldest.text);
    else if (oldest.kind == FontCache::Entry::kWrap)
      cache.wraps.erase(oldest.text);
    else
      cache.glyphs[oldest.glyph] = cache.entries.end();
    cache.bytes -= oldest.bytes;
    cache.entries.pop_back();
  }
}

}  // namespace brindle
