// What Brindle Breakout keeps between runs, in its folder under the user's
// data folder: the high-score table.
#pragma once

namespace brindle::breakout {

// The folder's name under the user's data folder.
constexpr const char* kDataFolderName = "brindle-breakout";

// Chooses the game's data folder and reads the table from it. A missing file
// is a first run; a file out of shape is set aside with one line on standard
// error, and the table starts empty.
void loadSavedData();
// Writes the table, whole or not at all; says on standard error when it cannot.
void saveHighScores();

}  // namespace brindle::breakout
