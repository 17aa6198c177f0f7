// The high-score table and its file.
#include "games/breakout/high_scores.h"

#include <algorithm>

namespace brindle::breakout {

namespace {

constexpr const char* kFileHeader = "brindle-breakout scores 1";

// Plain comparisons with 'A' and 'Z' keep the answer independent of the locale. An entry that
// passes holds no space or newline that could break its line in the file.
bool validInitials(const std::string& initials) {
  return initials.size() == static_cast<size_t>(kInitialsLength) &&
         std::all_of(initials.begin(), initials.end(), [](char c) { return c >= 'A' && c <= 'Z'; });
}

// "AMY 4200": three capitals, one space, a score without sign or leading
// zeros, no larger than kLargestScore.
bool parseLine(const std::string& line, HighScore& entry) {
  // The shortest line is three letters, a space and one digit, five characters. This check also
  // keeps the index and both substr calls below within the line.
  if (line.size() < kInitialsLength + 2 || line[kInitialsLength] != ' ') return false;
  entry.initials = line.substr(0, kInitialsLength);
  if (!validInitials(entry.initials)) return false;
  const std::string digits = line.substr(kInitialsLength + 1);
  // At most nine digits, so the sum below cannot overflow. A lone "0" passes, "042" does not.
  if (digits.size() > 9 || (digits.size() > 1 && digits[0] == '0')) return false;
  int64_t score = 0;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    score = score * 10 + (c - '0');
  }
  if (score > kLargestScore) return false;
  entry.score = static_cast<int32_t>(score);
  return true;
}

}  // namespace

// While there is room any score above 0 enters. In a full table it must beat the last entry
// outright, since a tie ranks behind the equal score and would fall off the end.
bool earnsPlace(const HighScoreTable& table, int32_t score) {
  if (score <= 0) return false;
  if (table.entries.size() < static_cast<size_t>(kHighScoreCount)) return true;
  return score > table.entries.back().score;
}

int32_t addHighScore(HighScoreTable& table, const std::string& initials, int32_t score) {
  if (!earnsPlace(table, score) || !validInitials(initials)) return -1;
  // Finds the first entry with a lower score. With 900, 500, 500, 100 in the table, a new 500 gets
  // place 3, behind both equals. The search relies on the table being sorted best first.
  auto at = std::upper_bound(table.entries.begin(), table.entries.end(), score,
                             [](int32_t s, const HighScore& e) { return s > e.score; });
  const int32_t place = static_cast<int32_t>(at - table.entries.begin());
  // Capped at nine digits, the most parseLine accepts, so a written table can be read back.
  table.entries.insert(at, HighScore{initials, std::min(score, kLargestScore)});
  if (table.entries.size() > static_cast<size_t>(kHighScoreCount))
    table.entries.resize(kHighScoreCount);
  return place;
}

int32_t bestScore(const HighScoreTable& table) {
  return table.entries.empty() ? 0 : table.entries.front().score;
}

std::string highScoreFile(const HighScoreTable& table) {
  std::string file = std::string(kFileHeader) + "\n";
  for (const HighScore& e : table.entries) file += e.initials + " " + std::to_string(e.score) + "\n";
  return file;
}

// Splits the text into lines, checks the header and the count, then parses into a separate table
// that replaces `table` only when every line has passed. A header alone is a valid, empty table;
// `why` is left untouched on success.
bool readHighScoreFile(const uint8_t* bytes, size_t size, HighScoreTable& table,
                       std::string& why) {
  table.entries.clear();
  // Null bytes count as an empty text, which is then refused for its missing header.
  const std::string text(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find('\n', start);
    // highScoreFile ends every line with a newline, so a file cut off in the middle of a line is
    // caught here instead of yielding a shortened score.
    if (end == std::string::npos) {
      why = "the last line has no end";
      return false;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines[0] != kFileHeader) {
    why = "not a high-score file";
    return false;
  }
  if (lines.size() - 1 > static_cast<size_t>(kHighScoreCount)) {
    why = "more than ten games";
    return false;
  }
  HighScoreTable read;
  for (size_t i = 1; i < lines.size(); ++i) {
    HighScore entry;
    if (!parseLine(lines[i], entry)) {
      why = "line " + std::to_string(i + 1) + " is not initials and a score";
      return false;
    }
    // Equal neighbours pass; only a rise is refused, because addHighScore and bestScore depend on
    // the order.
    if (!read.entries.empty() && entry.score > read.entries.back().score) {
      why = "the games are not best first";
      return false;
    }
    read.entries.push_back(entry);
  }
  table = read;
  return true;
}

}  // namespace brindle::breakout
