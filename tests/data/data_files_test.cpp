// The game's data folder and its files, through the environment a user has:
// XDG_DATA_HOME when set, else the home folder. Each test points both at a
// fresh temporary folder.
#include "engine/data/data_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <future>
#include <string>

#include "platform/last_error.h"

namespace brindle {
namespace {

// Runs the data file calls against real files in a temporary folder. gameDataFolder picks and
// makes the folder, and later calls take bare file names inside it, so tests that read or write
// choose a folder first. That choice, the environment and the last error outlive a single call, so
// the fixture resets the environment for each test and the tests clear the error where an old
// message could mislead.
class DataFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp replaces the X's in place, so the pattern must be a writable array.
    char pattern[] = "/tmp/brindle-data-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    root = pattern;
    setenv("HOME", root.c_str(), 1);
    // Removes a value inherited from the user's session or set by an earlier test in this process,
    // which would otherwise win over HOME.
    unsetenv("XDG_DATA_HOME");
  }
  void TearDown() override { std::system(("rm -rf '" + root + "'").c_str()); }

  std::string root;
};

std::vector<uint8_t> bytesOf(const std::string& text) { return {text.begin(), text.end()}; }

// Returns the permission bits only. The file type bits are masked off, so results compare directly
// with octal modes.
mode_t modeOf(const std::string& path) {
  struct stat info {};
  stat(path.c_str(), &info);
  return info.st_mode & 0777;
}

TEST_F(DataFiles, TheFolderIsTheXdgOneOrTheHomeOnesMadeOnFirstUse) {
  // No XDG_DATA_HOME: ~/.local/share, made with its parents.
  EXPECT_EQ(gameDataFolder("breakout"), root + "/.local/share/breakout");
  EXPECT_EQ(modeOf(root + "/.local/share/breakout"), 0700u);
  // A relative XDG_DATA_HOME is ignored, an absolute one is taken.
  setenv("XDG_DATA_HOME", "relative/data", 1);
  // The folder already exists by now, so this also shows that choosing it again succeeds.
  EXPECT_EQ(gameDataFolder("breakout"), root + "/.local/share/breakout");
  setenv("XDG_DATA_HOME", (root + "/xdg/deeper").c_str(), 1);
  EXPECT_EQ(gameDataFolder("breakout"), root + "/xdg/deeper/breakout");
  struct stat info {};
  EXPECT_EQ(stat((root + "/xdg/deeper/breakout").c_str(), &info), 0);
}

TEST_F(DataFiles, WritesReadBackWholeAndAReplacedFileKeepsItsMode) {
  ASSERT_FALSE(gameDataFolder("game").empty());
  const std::vector<uint8_t> scores = bytesOf("AAA 1200\nBOB 900\n");
  ASSERT_TRUE(writeDataFile("scores", scores.data(), scores.size()));
  EXPECT_TRUE(dataFileExists("scores"));
  std::vector<uint8_t> back;
  ASSERT_TRUE(readDataFile("scores", back, 1024));
  EXPECT_EQ(back, scores);

  const std::string path = root + "/.local/share/game/scores";
  chmod(path.c_str(), 0600);
  // 9 bytes replace 17, so any tail left from the old scores would make the comparison below fail.
  const std::vector<uint8_t> more = bytesOf("CAT 2000\n");
  ASSERT_TRUE(writeDataFile("scores", more.data(), more.size()));
  EXPECT_EQ(modeOf(path), 0600u);
  ASSERT_TRUE(readDataFile("scores", back, more.size()));  // exactly the bound
  EXPECT_EQ(back, more);
  // An empty file is a file.
  ASSERT_TRUE(writeDataFile("empty", nullptr, 0));
  // A bound of 0 still admits an empty file, and back must lose the 9 bytes of the previous read.
  ASSERT_TRUE(readDataFile("empty", back, 0));
  EXPECT_TRUE(back.empty());
}

TEST_F(DataFiles, NamesThatAreNotPlainAreRefusedWithAReason) {
  ASSERT_FALSE(gameDataFolder("game").empty());
  const uint8_t byte = 1;
  for (const char* name : {"", ".", "..", "../escape", "a/b", "/etc/passwd", ".hidden"}) {
    // Without this, the message left by the previous name could satisfy the check below.
    clearLastError();
    EXPECT_FALSE(writeDataFile(name, &byte, 1)) << name;
    EXPECT_NE(std::string(lastError()).find("not a plain file name"), std::string::npos) << name;
    std::vector<uint8_t> back;
    EXPECT_FALSE(readDataFile(name, back, 16)) << name;
  }
  EXPECT_FALSE(writeDataFile(nullptr, &byte, 1));
  struct stat info {};
  // From the game's folder, "../escape" would land here, one level up.
  EXPECT_NE(stat((root + "/.local/share/escape").c_str(), &info), 0);
  for (const char* game : {"", "..", "a/b", ".game"}) EXPECT_EQ(gameDataFolder(game), "") << game;
}

TEST_F(DataFiles, ReadsRefuseMissingOversizedAndNonRegularFilesWithoutWaiting) {
  const std::string folder = gameDataFolder("game");
  ASSERT_FALSE(folder.empty());
  // Filled beforehand, so the check below shows that a failed read empties it.
  std::vector<uint8_t> back{1, 2, 3};
  EXPECT_FALSE(dataFileExists("missing"));
  EXPECT_FALSE(readDataFile("missing", back, 16));
  EXPECT_TRUE(back.empty());
  EXPECT_NE(std::string(lastError()).find("missing"), std::string::npos);

  const std::vector<uint8_t> big(100, 7);
  ASSERT_TRUE(writeDataFile("big", big.data(), big.size()));
  // One byte under the file's size. Together with the exact bound tested above, this fixes the
  // limit as inclusive.
  EXPECT_FALSE(readDataFile("big", back, 99));
  EXPECT_NE(std::string(lastError()).find("larger than allowed"), std::string::npos);

  // A FIFO with no writer, a link to an endless device and a folder.
  ASSERT_EQ(mkfifo((folder + "/fifo").c_str(), 0600), 0);
  ASSERT_EQ(symlink("/dev/zero", (folder + "/zero").c_str()), 0);
  ASSERT_EQ(mkdir((folder + "/folder").c_str(), 0700), 0);
  for (const char* name : {"fifo", "zero", "folder"}) {
    // The read runs on its own thread so that the wait below can time it. Opening a FIFO without a
    // writer normally blocks, and /dev/zero never reaches an end. The result is true if the read
    // succeeded or left bytes behind, so one check covers both.
    auto read = std::async(std::launch::async, [name] {
      std::vector<uint8_t> bytes;
      return readDataFile(name, bytes, 1 << 20) == kTrue || !bytes.empty();
    });
    ASSERT_EQ(read.wait_for(std::chrono::seconds(5)), std::future_status::ready) << name;
    EXPECT_FALSE(read.get()) << name;
  }
}

TEST_F(DataFiles, WhereNoFolderCanBeMadeNoneIsChosenAndNothingIsWritten) {
  const uint8_t byte = 1;
  // A good folder is chosen first, so the failed choice below must also drop it. Otherwise the
  // write would land in the earlier folder, which the last check looks for.
  ASSERT_FALSE(gameDataFolder("game").empty());
  // A data folder that is a file.
  std::ofstream(root + "/blocked") << "x";
  // No folder can be made beneath a regular file, whatever the user's permissions.
  setenv("XDG_DATA_HOME", (root + "/blocked").c_str(), 1);
  clearLastError();
  EXPECT_EQ(gameDataFolder("game"), "");
  EXPECT_NE(std::string(lastError()).find("cannot make the folder"), std::string::npos);
  EXPECT_FALSE(writeDataFile("scores", &byte, 1));
  EXPECT_NE(std::string(lastError()).find("no game data folder chosen"), std::string::npos);
  struct stat info {};
  EXPECT_NE(stat((root + "/.local/share/game/scores").c_str(), &info), 0);
}

}  // namespace
}  // namespace brindle
