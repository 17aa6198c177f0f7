// drawTextBox: each paragraph wrapped to the rectangle's width at spaces
// (inside a word when a word alone is wider), the lines aligned and drawn
// as one image clipped to the rectangle.
//
// A break is searched for by halving: the widest candidate whose shaped
// advance fits, candidates being the ends of words, or, when not even the
// first word fits, the character boundaries inside it (never before a
// combining mark); at least one character goes on each line, so wrapping
// always ends.
#include <hb.h>

#include <algorithm>
#include <string>

#include "engine/text/font_cache.h"
#include "engine/text/shape_line.h"
#include "engine/text/text.h"
#include "engine/text/text_pieces.h"
#include "engine/text/utf8.h"

namespace brindle {

namespace {

bool isSpace(char32_t c) { return c == U' ' || c == U'\t' || c == 0x3000; }

bool isMark(char32_t c) {
  switch (hb_unicode_general_category(hb_unicode_funcs_get_default(), c)) {
    case HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK:
    case HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK:
      return true;
    default:
      return c == 0x200D;  // a zero-width joiner binds to its neighbours
  }
}

// The advance of text[start, end) shaped on its own, without caching it.
int64_t advanceOf(Font& font, const char32_t* text, size_t start, size_t end,
                  LineDirection direction) {
  ShapedLine line;
  shapeLine(font, text + start, end - start, line, direction);
  return line.advance;
}

// Break candidates, made on demand: the ends of words (all known), or the
// character boundaries inside one word, found only as far as they are asked
// for, so a long unspaced text costs no more than the lines it fills.
struct Candidates {
  const std::vector<size_t>* known = nullptr;
  const char32_t* chars = nullptr;
  size_t scan = 0;     // the next position to look at for a boundary
  size_t wordEnd = 0;  // the last boundary
  std::vector<size_t> found;

  bool at(size_t k, size_t& value) {
    if (known) {
      if (k >= known->size()) return false;
      value = (*known)[k];
      return true;
    }
    while (found.size() <= k && scan <= wordEnd) {
      const size_t i = scan++;
      if (i == wordEnd || (!isMark(chars[i]) && chars[i - 1] != 0x200D)) found.push_back(i);
    }
    if (k >= found.size()) return false;
    value = found[k];
    return true;
  }
};

// The index of the last candidate from `first` on that fits, assuming a fit
// stays a fit for every shorter candidate: galloping, then halving, so the
// candidates shaped are never much longer than the answer. -1 when not even
// the first fits.
template <class Fits>
ptrdiff_t lastFitting(Candidates& candidates, size_t first, Fits fits) {
  size_t value = 0;
  auto fitsAt = [&](size_t k) { return candidates.at(k, value) && fits(value); };
  if (!fitsAt(first)) return -1;
  size_t good = first, step = 1;
  while (fitsAt(good + step)) {
    good += step;
    step *= 2;
  }
  size_t low = good + 1, high = good + step - 1;
  while (low <= high) {
    const size_t middle = low + (high - low) / 2;
    if (fitsAt(middle)) {
      good = middle;
      low = middle + 1;
    } else {
      high = middle - 1;
    }
  }
  return static_cast<ptrdiff_t>(good);
}

// Wraps text[start, end) into at most `maxLines` lines of at most `width`
// pixels.
void wrapParagraph(Font& font, const std::u32string& text, size_t start, size_t end,
                   int64_t width, size_t maxLines, LineDirection direction,
                   std::vector<std::pair<size_t, size_t>>& lines) {
  const char32_t* chars = text.data();
  while (start < end && isSpace(chars[start])) ++start;
  if (start == end) {
    lines.emplace_back(start, start);
    return;
  }
  // Ends of words; a word's trailing spaces do not count.
  std::vector<size_t> wordEnds;
  for (size_t i = start; i < end; ++i)
    if (!isSpace(chars[i]) && (i + 1 == end || isSpace(chars[i + 1]))) wordEnds.push_back(i + 1);
  size_t firstWord = 0;
  while (start < end && lines.size() < maxLines) {
    auto fits = [&](size_t lineEnd) {
      return advanceOf(font, chars, start, lineEnd, direction) <= width;
    };
    while (wordEnds[firstWord] <= start) ++firstWord;
    Candidates words;
    words.known = &wordEnds;
    size_t lineEnd;
    const ptrdiff_t word = lastFitting(words, firstWord, fits);
    if (word >= 0) {
      lineEnd = wordEnds[static_cast<size_t>(word)];
    } else {
      Candidates inside;
      inside.chars = chars;
      inside.scan = start + 1;
      inside.wordEnd = wordEnds[firstWord];
      const ptrdiff_t boundary = lastFitting(inside, 0, fits);
      inside.at(boundary >= 0 ? static_cast<size_t>(boundary) : 0, lineEnd);
    }
    lines.emplace_back(start, lineEnd);
    start = lineEnd;
    while (start < end && isSpace(chars[start])) ++start;
  }
}

}  // namespace

void drawTextBox(Font& font, Image& target, const Rect& rect, const char* text, uint32_t colour,
                 int32_t mode, int32_t alignment) {
  if (!text || !font.cache || mode < 0 || mode > 37) return;
  if (rect.width <= 0 || rect.height <= 0) return;
  std::u32string& codepoints = font.cache->codepoints;
  decodeUtf8(text, codepoints);
  std::vector<std::pair<size_t, size_t>> paragraphs, lines;
  splitLines(codepoints, paragraphs);
  const int64_t bottom = int64_t{rect.y} + rect.height;
  int64_t baseline = int64_t{rect.y} + font.ascender;
  std::vector<CoveragePiece> pieces;
  for (const auto& [start, end] : paragraphs) {
    lines.clear();
    // Only the lines that can still reach into the box are wrapped.
    const int64_t room = std::max<int64_t>(bottom - (baseline - font.ascender), 0);
    const size_t maxLines =
        static_cast<size_t>(room / std::max<int32_t>(font.lineHeight, 1) + 1);
    // Every line wrapped out of the paragraph takes the paragraph's direction.
    const LineDirection direction = paragraphDirection(codepoints.data() + start, end - start);
    // A box drawn again finds its wraps in the cache (kept while lines are).
    std::string& key = font.cache->wrapKey;
    encodeUtf8(codepoints.data() + start, end - start, key);
    key += '\0';
    key += std::to_string(rect.width) + ' ' + std::to_string(maxLines);
    if (const auto* kept = font.keepLines ? cachedWrap(font, key) : nullptr) {
      for (const auto& [lineStart, lineEnd] : *kept)
        lines.emplace_back(start + lineStart, start + lineEnd);
    } else {
      wrapParagraph(font, codepoints, start, end, rect.width, maxLines, direction, lines);
      if (font.keepLines) {
        std::vector<std::pair<size_t, size_t>> relative;
        for (const auto& [lineStart, lineEnd] : lines)
          relative.emplace_back(lineStart - start, lineEnd - start);
        keepWrap(font, key, relative);
      }
    }
    for (const auto& [lineStart, lineEnd] : lines) {
      // Lines whose top lies below the box cannot show.
      if (baseline - font.ascender >= bottom) break;
      ShapedLine& line = cachedLine(font, codepoints.data() + lineStart, lineEnd - lineStart,
                                    static_cast<int32_t>(direction));
      int64_t x = rect.x;
      if (alignment == kAlignCentre) x += (int64_t{rect.width} - line.advance) / 2;
      if (alignment == kAlignRight) x += int64_t{rect.width} - line.advance;
      addLinePieces(font, line, x, baseline, pieces);
      baseline += font.lineHeight;
    }
    if (baseline - font.ascender >= bottom) break;
  }
  drawCoveragePieces(font, target, pieces, &rect, colour, mode);
  trimFontCache(font);
}

}  // namespace brindle
