// The word cache's storage: an index over a least-recently-used list, and a
// table of hashes of words met once.
#include "engine/text/word_cache.h"

#include <cstring>

namespace brindle {

namespace {

// Beyond its glyphs and key, what an entry costs: the list node, the index
// slot and the records.
constexpr size_t kWordOverheadBytes = sizeof(WordCache::Entry) + 64;
// Slots of the met-once table (a power of two): a collision only makes a
// word wait one more meeting, or be kept a meeting early.
constexpr size_t kMetOnceSlots = 4096;

bool sameWord(const WordCache::Entry& entry, const WordKey& key) {
  const size_t length = key.end - key.start;
  return entry.hash == key.hash && entry.script == key.script &&
         entry.direction == key.direction && entry.text.size() == length &&
         std::memcmp(entry.text.data(), key.text + key.start, length * sizeof(char32_t)) == 0;
}

}  // namespace

WordKey wordKey(const char32_t* text, size_t start, size_t end, uint32_t script,
                hb_direction_t direction) {
  // FNV-1a over whole code points, then mixed so that the low bits (the
  // met-once slot) depend on all of them; never 0, which marks a free slot.
  uint64_t hash = 0xCBF29CE484222325ull ^ (uint64_t{script} << 8) ^ uint64_t{direction};
  for (size_t i = start; i < end; ++i) hash = (hash ^ text[i]) * 0x100000001B3ull;
  hash ^= hash >> 32;
  hash *= 0xD6E8FEB86659FD93ull;
  hash ^= hash >> 29;
  return {text, start, end, script, static_cast<int32_t>(direction), hash | 1};
}

const ShapedWord* findWord(WordCache& cache, const WordKey& key) {
  const auto found = cache.index.find(key.hash);
  if (found == cache.index.end() || !sameWord(*found->second, key)) return nullptr;
  if (found->second != cache.entries.begin())
    cache.entries.splice(cache.entries.begin(), cache.entries, found->second);
  return &found->second->word;
}

bool metBefore(WordCache& cache, const WordKey& key) {
  if (cache.metOnce.empty()) cache.metOnce.assign(kMetOnceSlots, 0);
  uint64_t& slot = cache.metOnce[key.hash & (kMetOnceSlots - 1)];
  if (slot == key.hash) return true;
  slot = key.hash;
  return false;
}

void keepWord(WordCache& cache, const WordKey& key, const ShapedWord& word, size_t budget) {
  const size_t length = key.end - key.start;
  const size_t bytes =
      kWordOverheadBytes + length * sizeof(char32_t) + word.glyphs.size() * sizeof(WordGlyph);
  const auto held = cache.index.find(key.hash);
  if (held != cache.index.end()) {
    if (sameWord(*held->second, key)) return;
    cache.bytes -= held->second->bytes;
    cache.entries.erase(held->second);
    cache.index.erase(held);
  }
  if (bytes > budget) return;
  trimWords(cache, budget - bytes);
  cache.entries.push_front(WordCache::Entry{std::u32string(key.text + key.start, length),
                                            key.script, key.direction, key.hash, word, bytes});
  cache.index.emplace(key.hash, cache.entries.begin());
  cache.bytes += bytes;
}

void trimWords(WordCache& cache, size_t budget) {
  while (cache.bytes > budget && !cache.entries.empty()) {
    WordCache::Entry& oldest = cache.entries.back();
    cache.index.erase(oldest.hash);
    cache.bytes -= oldest.bytes;
    cache.entries.pop_back();
  }
}

void clearWords(WordCache& cache) {
  cache.index.clear();
  cache.entries.clear();
  cache.bytes = 0;
  cache.metOnce.clear();
  for (const WordCache::Rule& rule : cache.rules) hb_shape_plan_destroy(rule.plan);
  cache.rules.clear();
}

WordCache::~WordCache() { clearWords(*this); }

const WordCache::Rule& runRule(WordCache& cache, FontFace& face, hb_script_t script,
                               hb_direction_t direction, hb_language_t language) {
  if (language != cache.language) {
    clearWords(cache);
    cache.language = language;
  }
  for (const WordCache::Rule& rule : cache.rules)
    if (rule.script == script && rule.direction == direction) return rule;
  const bool spaceFree = spaceOutsideLookups(face, script, direction, language);
  cache.rules.push_back({script, static_cast<int32_t>(direction), spaceFree,
                         shapePlan(face, script, direction, language)});
  return cache.rules.back();
}

}  // namespace brindle
