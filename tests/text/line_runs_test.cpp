// The shortcuts for text that cannot hold a right-to-left character against
// the general path (FriBiDi and a script lookup for every character), over
// lines at the shortcuts' edges, in every base direction: the same runs, the
// same levels and scripts, the same paragraph direction.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/text/line_runs.h"

namespace brindle {
namespace {

// The text is stored as UTF-32, so its size counts code points, and the starts and ends of runs
// can be checked against it directly.
struct RunsCase {
  std::u32string text;
  const char* what;
};

const RunsCase kCases[] = {
    {U"Brindle core draws text quickly, 42 AVA (fine) kerning: To WAY 3.14 x+y=z;",
     "plain ASCII"},
    {U"12345 6.78", "ASCII digits without a letter"},
    {U"   ", "spaces only"},
    {U"!?#[]", "punctuation only"},
    {U"\tab\r", "a tab and a carriage return"},
    {U"ab\u001Ccd\u001Fef", "ASCII paragraph and segment separators"},
    {U"ab\u007Fcd\u0085ef", "DEL and NEL"},
    {U"1\u00AA 2\u00BA", "Latin-1's ordinal letters without an ASCII letter"},
    {U"caf\u00E9 na\u00EFve \u00C5V", "Latin-1"},
    {U"e\u0301 q\u0301 \u0301a", "combining marks, one leading"},
    {U"abc \u03B1\u03B2\u03B3 def \u0434\u0430", "Latin, Greek and Cyrillic"},
    {U"ab\u058Fcd", "the last code point below Hebrew"},
    {U"ab\u0590cd", "the first code point of Hebrew, unassigned"},
    {U"abc \u05D0 def", "a single Hebrew letter in Latin"},
    {U"abc \u0627 def", "a single Arabic letter in Latin"},
    {U"\u05D0", "a lone Hebrew letter"},
    {U"abc 123\u0627", "digits before Arabic"},
    {U"\u0627\u0644 123 \u0661\u0662 abc", "European and Arabic digits among Arabic"},
    {U"ab \u0661\u0662\u0663 cd", "Arabic digits in Latin"},
    {U"12 \u05D0\u05D1 34", "digits around Hebrew"},
    {U"ab\u202Bcd\u202Cef", "a right-to-left embedding"},
    {U"ab\u202Ecd ef\u202C gh", "a right-to-left override"},
    {U"\u202Dab\u05D0\u05D1\u202C", "a left-to-right override over Hebrew"},
    {U"ab\u2067cd\u2069ef", "a right-to-left isolate"},
    {U"ab\u2068\u05D0\u2069cd", "a first-strong isolate"},
    {U"ab\u200Fcd 12\u200F34", "right-to-left marks"},
    {U"\u200E12\u061C34", "a left-to-right mark and an Arabic letter mark"},
    {U"ab\u2029cd", "a paragraph separator"},
    {U"ab\U0001F600cd", "an emoji past the basic plane"},
    {U"ab\U00010900cd", "a right-to-left letter past the basic plane"},
};

// The base matters even to plain ASCII. By the bidirectional algorithm, Latin letters in a
// right-to-left paragraph take level 2 while a closing neutral, such as the semicolon ending the
// first case, takes level 1, so text of one script can still split into several runs.
const LineDirection kBases[] = {LineDirection::kAuto, LineDirection::kLeftToRight,
                                LineDirection::kRightToLeft};

TEST(LineRunsTest, ShortcutsGiveTheGeneralPathsRuns) {
  // Separate scratches keep whatever one path leaves behind from reaching the other.
  ShapeScratch shortcut, general;
  for (const RunsCase& c : kCases) {
    for (const LineDirection base : kBases) {
      // Held as a copy, so the second call cannot change this result before the two are compared.
      const std::vector<LineRun> taken =
          visualRuns(c.text.data(), c.text.size(), base, shortcut, BidiShortcuts::kTake);
      const std::vector<LineRun>& expected =
          visualRuns(c.text.data(), c.text.size(), base, general, BidiShortcuts::kGeneral);
      const int32_t baseNumber = static_cast<int32_t>(base);
      // The loop below indexes both lists by the same i, so unequal sizes must stop the test here,
      // before it reads past the shorter one.
      ASSERT_EQ(taken.size(), expected.size()) << c.what << ", base " << baseNumber;
      size_t covered = 0;
      for (size_t i = 0; i < taken.size(); ++i) {
        EXPECT_EQ(taken[i].start, expected[i].start) << c.what << ", run " << i;
        EXPECT_EQ(taken[i].end, expected[i].end) << c.what << ", run " << i;
        EXPECT_EQ(taken[i].level, expected[i].level) << c.what << ", run " << i;
        EXPECT_EQ(taken[i].script, expected[i].script) << c.what << ", run " << i;
        covered += taken[i].end - taken[i].start;
      }
      // Comparing the paths would miss characters that both of them drop. The run lengths must
      // therefore add up to the whole text: 5 for the five code points around U+0590.
      EXPECT_EQ(covered, c.text.size()) << c.what << ", base " << baseNumber;
    }
  }
}

// No base goes in here: the direction is worked out from the text alone, so each case needs a
// single comparison.
TEST(LineRunsTest, ShortcutsGiveTheGeneralPathsParagraphDirection) {
  for (const RunsCase& c : kCases)
    EXPECT_EQ(paragraphDirection(c.text.data(), c.text.size(), BidiShortcuts::kTake),
              paragraphDirection(c.text.data(), c.text.size(), BidiShortcuts::kGeneral))
        << c.what;
}

// The length of 0 is what makes the line empty. One scratch serves all six calls, so an empty line
// must also give no runs after earlier use of the scratch.
TEST(LineRunsTest, AnEmptyLineHasNoRuns) {
  ShapeScratch scratch;
  for (const LineDirection base : kBases)
    for (const BidiShortcuts shortcuts : {BidiShortcuts::kTake, BidiShortcuts::kGeneral})
      EXPECT_TRUE(visualRuns(U"", 0, base, scratch, shortcuts).empty());
}

}  // namespace
}  // namespace brindle
