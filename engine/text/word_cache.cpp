// The word cache's storage: an index over a least-recently-used list, and a
// table of hashes of words met once.
#include "engine/text/word_cache.h"

#include <functional>

namespace brindle {

namespace {

// Beyond its glyphs and key, what an entry costs: the list node, the index
// slot and the records.
constexpr size_t kWordOverheadBytes = sizeof(WordCache::Entry) + 64;
// Slots of the met-once table (a power of two): a collision only makes a
// word wait one more meeting, or be kept a meeting early.
constexpr size_t kMetOnceSlots = 4096;

uint64_t keyHash(const std::u32string& key) {
  // Never 0, which marks an empty slot.
  return std::hash<std::u32string_view>{}(key) | 1;
}

}  // namespace

void makeWordKey(WordCache& cache, uint32_t script, hb_direction_t direction, const char32_t* text,
                 size_t start, size_t end) {
  std::u32string& key = cache.key;
  key.resize(2 + (end - start));
  key[0] = script;
  key[1] = static_cast<char32_t>(direction);
  for (size_t i = start; i < end; ++i) key[2 + i - start] = text[i];
}

const ShapedWord* findWord(WordCache& cache) {
  const auto found = cache.index.find(std::u32string_view(cache.key));
  if (found == cache.index.end()) return nullptr;
  if (found->second != cache.entries.begin())
    cache.entries.splice(cache.entries.begin(), cache.entries, found->second);
  return &found->second->word;
}

bool metBefore(WordCache& cache) {
  if (cache.metOnce.empty()) cache.metOnce.assign(kMetOnceSlots, 0);
  const uint64_t hash = keyHash(cache.key);
  uint64_t& slot = cache.metOnce[hash & (kMetOnceSlots - 1)];
  if (slot == hash) return true;
  slot = hash;
  return false;
}

void keepWord(WordCache& cache, const ShapedWord& word, size_t budget) {
  if (cache.index.count(std::u32string_view(cache.key))) return;
  const size_t bytes = kWordOverheadBytes + cache.key.size() * sizeof(char32_t) +
                       word.glyphs.size() * sizeof(WordGlyph);
  if (bytes > budget) return;
  trimWords(cache, budget - bytes);
  cache.entries.push_front(WordCache::Entry{cache.key, word, bytes});
  cache.index.emplace(std::u32string_view(cache.entries.front().key), cache.entries.begin());
  cache.bytes += bytes;
}

void trimWords(WordCache& cache, size_t budget) {
  while (cache.bytes > budget && !cache.entries.empty()) {
    WordCache::Entry& oldest = cache.entries.back();
    cache.index.erase(std::u32string_view(oldest.key));
    cache.bytes -= oldest.bytes;
    cache.entries.pop_back();
  }
}

void clearWords(WordCache& cache) {
  cache.index.clear();
  cache.entries.clear();
  cache.bytes = 0;
  cache.metOnce.clear();
  cache.rules.clear();
}

bool wordsAllowed(WordCache& cache, FontFace& face, hb_script_t script, hb_direction_t direction,
                  hb_language_t language) {
  if (language != cache.language) {
    clearWords(cache);
    cache.language = language;
  }
  for (const WordCache::Rule& rule : cache.rules)
    if (rule.script == script && rule.direction == direction) return rule.spaceFree;
  const bool spaceFree = spaceOutsideLookups(face, script, direction, language);
  cache.rules.push_back({script, static_cast<int32_t>(direction), spaceFree});
  return spaceFree;
}

}  // namespace brindle
