// Reading and writing the game's saved data through the engine's data files.
#include "games/breakout/saved_data.h"

#include <cstdio>
#include <string>
#include <vector>

#include "engine/data/data_files.h"
#include "games/breakout/breakout.h"
#include "games/breakout/game_sounds.h"
#include "games/breakout/high_scores.h"
#include "games/breakout/settings.h"
#include "platform/last_error.h"

namespace brindle::breakout {

namespace {

// Also the word put into the error messages, as in "ignoring the scores: ...".
constexpr const char* kScoresFile = "scores";
constexpr const char* kSettingsFile = "settings";

// Reads data file `name`, at most `limit` bytes, into `bytes`; false when
// there is none (a first run) or it cannot be read (said on standard error).
bool readSaved(const char* name, size_t limit, std::vector<uint8_t>& bytes) {
  // Asked first so that a first run stays silent; past this point a failed read is reported.
  if (!dataFileExists(name)) return false;
  if (readDataFile(name, bytes, limit)) return true;
  std::fprintf(stderr, "brindle_breakout: ignoring the %s: %s\n", name, lastError());
  return false;
}

void writeSaved(const char* name, const std::string& file) {
  const BreakoutState& s = breakoutState();
  // Without a folder found by loadSavedData, or with saving switched off, a save does nothing and
  // prints nothing.
  if (s.dataFolderReady == kFalse || s.options.saveData == kFalse) return;
  if (!writeDataFile(name, reinterpret_cast<const uint8_t*>(file.data()), file.size()))
    std::fprintf(stderr, "brindle_breakout: cannot keep the %s: %s\n", name, lastError());
}

}  // namespace

void loadSavedData() {
  BreakoutState& s = breakoutState();
  // Defaults go in before anything can fail, so an early return or an absent file still leaves a
  // usable table and settings.
  s.highScores = HighScoreTable{};
  s.settings = Settings{};
  s.dataFolderReady = kFalse;
  if (gameDataFolder(kDataFolderName).empty()) {
    std::fprintf(stderr, "brindle_breakout: high scores will not be kept: %s\n", lastError());
    return;
  }
  s.dataFolderReady = kTrue;
  std::vector<uint8_t> bytes;
  std::string why;
  // The parser runs only on bytes that were read, so a failed read gives one message, not two.
  if (readSaved(kScoresFile, kHighScoreFileLimit, bytes) &&
      !readHighScoreFile(bytes.data(), bytes.size(), s.highScores, why))
    std::fprintf(stderr, "brindle_breakout: ignoring the high scores: %s\n", why.c_str());
  // Only ever raises the best score: with 500 in memory and 300 in the table, 500 stays.
  if (bestScore(s.highScores) > s.highScore) s.highScore = bestScore(s.highScores);
  if (readSaved(kSettingsFile, kSettingsFileLimit, bytes) &&
      !readSettingsFile(bytes.data(), bytes.size(), s.settings, why))
    std::fprintf(stderr, "brindle_breakout: ignoring the settings: %s\n", why.c_str());
}

void saveHighScores() { writeSaved(kScoresFile, highScoreFile(breakoutState().highScores)); }

void saveSettings() { writeSaved(kSettingsFile, settingsFile(breakoutState().settings)); }

// Loading fills only s.settings; the controls and volumes keep their old values until this runs.
void applySettings() {
  BreakoutState& s = breakoutState();
  s.controls.boundLeft = s.settings.keyLeft;
  s.controls.boundRight = s.settings.keyRight;
  // Steps become a fraction: half of kVolumeSteps gives 0.5. The cast comes before the division to
  // keep that fraction.
  setVolumes(static_cast<float>(s.settings.effectsVolume) / kVolumeSteps,
             static_cast<float>(s.settings.musicVolume) / kVolumeSteps);
}

}  // namespace brindle::breakout
