// The high-score table: places, ties, the tenth place, and its file read
// strictly.
#include "games/breakout/high_scores.h"

#include <gtest/gtest.h>

#include <string>

namespace brindle::breakout {
namespace {

// The string's own size is passed on, so a zero byte inside a test file reaches the reader instead
// of ending the text early.
bool read(const std::string& file, HighScoreTable& table, std::string& why) {
  return readHighScoreFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), table, why);
}

TEST(BreakoutHighScores, GamesTakeTheirPlaceBestFirstAndTheEleventhFallsOff) {
  HighScoreTable table;
  // A score of 0 earns no place even while the table is empty, and a refused game gets -1 instead
  // of an index.
  EXPECT_FALSE(earnsPlace(table, 0));
  EXPECT_EQ(addHighScore(table, "AMY", 0), -1);
  EXPECT_EQ(addHighScore(table, "AMY", 500), 0);
  EXPECT_EQ(addHighScore(table, "BOB", 900), 0);
  EXPECT_EQ(addHighScore(table, "CAT", 500), 2);  // after the equal score already there
  EXPECT_EQ(addHighScore(table, "dan", 700), -1);  // initials are capitals
  EXPECT_EQ(bestScore(table), 900);
  // With 900, 500 and 500 already in, the scores 100 to 106 bring the table to exactly ten; each
  // goes in above the one before, so 100 ends up last.
  for (int32_t i = 0; i < 7; ++i) addHighScore(table, "EVE", 100 + i);
  ASSERT_EQ(table.entries.size(), 10u);
  EXPECT_EQ(table.entries.back().score, 100);
  EXPECT_FALSE(earnsPlace(table, 100));  // a tie with the tenth does not push it out
  // 101 beats the tenth score, 100, but goes below the 101 already at index 8, so it lands at
  // index 9 and 100 drops out.
  EXPECT_EQ(addHighScore(table, "FAY", 101), 9);
  EXPECT_EQ(table.entries.size(), 10u);
  EXPECT_EQ(table.entries.back().initials, "FAY");
  EXPECT_EQ(table.entries[1].initials, "AMY");
  EXPECT_EQ(table.entries[2].initials, "CAT");
}

TEST(BreakoutHighScores, TheFileReadsBackAsWrittenAndEmptyIsEmpty) {
  HighScoreTable table;
  addHighScore(table, "AMY", 4200);
  addHighScore(table, "BOB", 900);
  const std::string file = highScoreFile(table);
  EXPECT_EQ(file, "brindle-breakout scores 1\nAMY 4200\nBOB 900\n");
  HighScoreTable back;
  std::string why;
  ASSERT_TRUE(read(file, back, why)) << why;
  EXPECT_EQ(highScoreFile(back), file);
  // `back` still holds two entries here, so a file of only the header must replace them, not add
  // to them.
  ASSERT_TRUE(read("brindle-breakout scores 1\n", back, why)) << why;
  EXPECT_TRUE(back.entries.empty());
}

TEST(BreakoutHighScores, AFileOutOfShapeIsRefusedWholeWithAReason) {
  const std::string header = "brindle-breakout scores 1\n";
  // Equal scores keep the best-first order, so only the number of entries can get this file
  // refused.
  std::string eleven = header;
  for (int i = 0; i < 11; ++i) eleven += "AAA 10\n";
  const struct {
    std::string file, why;
  } cases[] = {
      {"", "not a high-score file"},
      {"brindle-breakout scores 2\n", "not a high-score file"},
      {header + "AMY 4200", "no end"},
      {header + "AMY 4200\r\n", "line 2"},
      {header + "AM 4200\n", "line 2"},
      {header + "AMy 4200\n", "line 2"},
      {header + "AMY  4200\n", "line 2"},
      {header + "AMY -5\n", "line 2"},
      {header + "AMY 0042\n", "line 2"},
      {header + "AMY 1000000000\n", "line 2"},
      {header + "AMY \n", "line 2"},
      {header + "AMY 10\nBOB 20\n", "best first"},
      {header + std::string("AMY 1\0\n", 7), "line 2"},
      {eleven, "more than ten"},
  };
  for (const auto& c : cases) {
    HighScoreTable table;
    // The old entry shows that a refused file leaves the table empty, not as it was.
    table.entries.push_back({"OLD", 5});
    std::string why;
    EXPECT_FALSE(read(c.file, table, why)) << c.file;
    EXPECT_TRUE(table.entries.empty()) << c.file;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.file << ": " << why;
  }
}

}  // namespace
}  // namespace brindle::breakout
