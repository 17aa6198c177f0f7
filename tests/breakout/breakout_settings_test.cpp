// The settings file, read strictly, and the keys' names.
#include "games/breakout/settings.h"

#include <gtest/gtest.h>

#include <string>

namespace brindle::breakout {
namespace {

// Checks the settings text in both directions and the names given to key codes. A filled Settings
// goes through settingsFile, and read hands the text back to readSettingsFile as raw bytes with a
// length. Malformed texts take the same path and must be refused with a reason, leaving the
// caller's Settings as it was.
bool read(const std::string& file, Settings& settings, std::string& why) {
  return readSettingsFile(reinterpret_cast<const uint8_t*>(file.data()), file.size(), settings, why);
}

TEST(BreakoutSettings, TheFileReadsBackAsWritten) {
  Settings settings;
  settings.musicVolume = 3;
  settings.effectsVolume = 0;
  settings.fullScreen = kTrue;
  // The file holds key codes in decimal, so 0x24 appears as "left 36" below.
  settings.keyLeft = 0x24;
  const std::string file = settingsFile(settings);
  EXPECT_EQ(file,
            "brindle-breakout settings 1\nmusic 3\neffects 0\nfullscreen 1\nwholescale 0\n"
            "left 36\nright 205\n");
  Settings back;
  std::string why;
  ASSERT_TRUE(read(file, back, why)) << why;
  EXPECT_TRUE(back == settings);
}

TEST(BreakoutSettings, AFileOutOfShapeIsRefusedWholeAndChangesNothing) {
  const std::string header = "brindle-breakout settings 1\n";
  const std::string rest = "effects 10\nfullscreen 0\nwholescale 0\nleft 203\nright 205\n";
  const struct {
    std::string file, why;
  } cases[] = {
      {"", "not a settings file"},
      {header + "music 8\n" + rest.substr(0, rest.size() - 1), "no end"},
      {header + rest, "no music"},
      {header + "music 11\n" + rest, "line 2"},
      {header + "music -1\n" + rest, "line 2"},
      {header + "music 08\n" + rest, "line 2"},
      {header + "music 8\nmusic 8\n" + rest, "line 3"},
      {header + "volume 8\n" + rest, "line 2"},
      {header + "music 8 \n" + rest, "line 2"},
      {header + "music\n" + rest, "line 2"},
      {header + "music 8\n" + rest + "left 0\n", "line 8"},
      {header + "music 8\neffects 10\nfullscreen 2\nwholescale 0\nleft 203\nright 205\n",
       "line 4"},
  };
  for (const auto& c : cases) {
    Settings settings;
    // 1 differs from the default case value 8, so a music line stored before a later line is
    // refused would show.
    settings.musicVolume = 1;
    std::string why;
    EXPECT_FALSE(read(c.file, settings, why)) << c.file;
    EXPECT_EQ(settings.musicVolume, 1) << c.file;
    EXPECT_NE(why.find(c.why), std::string::npos) << c.file << ": " << why;
  }
}

TEST(BreakoutSettings, KeysHaveNames) {
  EXPECT_EQ(keyName(0x10), "Q");
  EXPECT_EQ(keyName(0x24), "J");
  EXPECT_EQ(keyName(0x32), "M");
  EXPECT_EQ(keyName(0xCB), "Left arrow");
  // A code without a name of its own falls back to its hex value.
  EXPECT_EQ(keyName(0x58), "Key 0x58");
}

}  // namespace
}  // namespace brindle::breakout
