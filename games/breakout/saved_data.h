// What Brindle Breakout keeps between runs, in its folder under the user's
// data folder: the high-score table and the settings.
#pragma once

namespace brindle::breakout {

// The folder's name under the user's data folder.
constexpr const char* kDataFolderName = "brindle-breakout";

// Chooses the game's data folder and reads the table and the settings from
// it. A missing file is a first run; a file out of shape is set aside with
// one line on standard error, and the table starts empty or the settings as
// they come.
void loadSavedData();
// Write the table or the settings, whole or not at all; say on standard
// error when they cannot.
void saveHighScores();
void saveSettings();
// Puts the settings to work: the paddle's keys and the volumes.
void applySettings();

}  // namespace brindle::breakout
