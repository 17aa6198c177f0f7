// libFuzzer target over Brindle Breakout's saved-data readers, the
// high-score table and the settings: any bytes are read without fault, and a
// file a reader takes is exactly the file it would write for what it read (so
// nothing out of shape slips through). The first byte picks the reader.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "games/breakout/high_scores.h"
#include "games/breakout/settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace brindle::breakout;
  if (size == 0) return 0;
  const bool scores = data[0] & 1;
  const uint8_t* bytes = data + 1;
  const std::string file(reinterpret_cast<const char*>(bytes), size - 1);
  std::string why;
  if (scores) {
    HighScoreTable table;
    if (!readHighScoreFile(bytes, size - 1, table, why)) {
      if (!table.entries.empty() || why.empty()) std::abort();
      return 0;
    }
    if (table.entries.size() > static_cast<size_t>(kHighScoreCount)) std::abort();
    if (highScoreFile(table) != file) std::abort();
  } else {
    Settings settings;
    settings.musicVolume = 3;
    const Settings before = settings;
    if (!readSettingsFile(bytes, size - 1, settings, why)) {
      if (!(settings == before) || why.empty()) std::abort();
      return 0;
    }
    if (settingsFile(settings) != file) std::abort();
  }
  return 0;
}
