// Reading and writing the game's saved data through the engine's data files.
#include "games/breakout/saved_data.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/data_files.h"
#include "games/breakout/breakout.h"
#include "games/breakout/high_scores.h"
#include "platform/last_error.h"

namespace brindle::breakout {

namespace {

constexpr const char* kScoresFile = "scores";

}  // namespace

void loadSavedData() {
  BreakoutState& s = breakoutState();
  s.highScores = HighScoreTable{};
  s.dataFolderReady = kFalse;
  if (gameDataFolder(kDataFolderName).empty()) {
    std::fprintf(stderr, "brindle_breakout: high scores will not be kept: %s\n", lastError());
    return;
  }
  s.dataFolderReady = kTrue;
  if (!dataFileExists(kScoresFile)) return;  // a first run
  std::vector<uint8_t> bytes;
  if (!readDataFile(kScoresFile, bytes, kHighScoreFileLimit)) {
    std::fprintf(stderr, "brindle_breakout: ignoring the high scores: %s\n", lastError());
    return;
  }
  std::string why;
  if (!readHighScoreFile(bytes.data(), bytes.size(), s.highScores, why))
    std::fprintf(stderr, "brindle_breakout: ignoring the high scores: %s\n", why.c_str());
  if (bestScore(s.highScores) > s.highScore) s.highScore = bestScore(s.highScores);
}

void saveHighScores() {
  const BreakoutState& s = breakoutState();
  if (s.dataFolderReady == kFalse || s.options.saveData == kFalse) return;
  const std::string file = highScoreFile(s.highScores);
  if (!writeDataFile(kScoresFile, reinterpret_cast<const uint8_t*>(file.data()), file.size()))
    std::fprintf(stderr, "brindle_breakout: cannot keep the high scores: %s\n", lastError());
}

}  // namespace brindle::breakout
