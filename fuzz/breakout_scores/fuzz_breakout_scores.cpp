// libFuzzer target over Brindle Breakout's high-score file reader: any bytes
// are read without fault, and a file it takes is exactly the file it would
// write for the table it read (so nothing out of shape slips through).
#include <cstdint>
#include <cstdlib>
#include <string>

#include "games/breakout/high_scores.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brindle::breakout;
  HighScoreTable table;
  std::string why;
  if (!readHighScoreFile(data, size, table, why)) {
    if (!table.entries.empty() || why.empty()) std::abort();
    return 0;
  }
  if (table.entries.size() > static_cast<size_t>(kHighScoreCount)) std::abort();
  if (highScoreFile(table) != std::string(reinterpret_cast<const char*>(data), size)) std::abort();
  return 0;
}
