// Brindle Breakout's table of the ten best games, with the players'
// initials, and its file: a first line naming the format, then one line a
// game, best first ("brindle-breakout scores 1\nAMY 4200\nBOB 900\n"). The
// file comes from the user's disk, so reading it is strict: anything out of
// shape refuses the whole file, and the game starts from an empty table.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace brindle::breakout {

constexpr int32_t kHighScoreCount = 10;
constexpr int32_t kInitialsLength = 3;
constexpr int32_t kLargestScore = 999999999;
// Larger than any table the game writes: the bound a read asks for.
constexpr size_t kHighScoreFileLimit = 4096;

struct HighScore {
  std::string initials;  // kInitialsLength letters A to Z
  int32_t score = 0;
};

// Best first; at most kHighScoreCount; equal scores in the order they came.
struct HighScoreTable {
  std::vector<HighScore> entries;
};

// Whether a game of `score` earns a place in the table (a score of 0 never does).
bool earnsPlace(const HighScoreTable& table, int32_t score);
// Puts a game in its place (after the equal scores already there) and drops
// what falls off the end; yields its place from 0, or -1 when it earns none.
int32_t addHighScore(HighScoreTable& table, const std::string& initials, int32_t score);
// The best score in the table, 0 when it is empty.
int32_t bestScore(const HighScoreTable& table);

// The table as its file.
std::string highScoreFile(const HighScoreTable& table);
// Reads a file made by highScoreFile. False, with `table` empty and a reason
// in `why`, when it is not one: a wrong first line, more than ten games, a
// line that is not three capital letters, a space and a score, or scores not
// best first.
bool readHighScoreFile(const uint8_t* bytes, size_t size, HighScoreTable& table, std::string& why);

}  // namespace brindle::breakout
