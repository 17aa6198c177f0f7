// The headless playthrough harness of the Breakout tests.
#include "tests/breakout/breakout_script.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "games/breakout/drawing.h"

namespace brindle::breakout_test {

namespace {

Play* current = nullptr;

// The data folder this process gave the game, and whether it is this
// process's own to remove at the end.
std::string dataFolder;
bool dataFolderIsOwn = false;

void removeOwnDataFolder() {
  if (!dataFolderIsOwn) return;
  std::error_code ignored;
  std::filesystem::remove_all(dataFolder, ignored);
  dataFolderIsOwn = false;
}

// Unless the test chose one, each playthrough keeps its saved data in a new
// folder of its own, so no test reads another's scores, nor the user's.
void isolateSavedData() {
  if (!dataFolder.empty()) return;
  const char* tmp = std::getenv("TMPDIR");
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/brindle-breakout-data-XXXXXX";
  if (!mkdtemp(pattern.data())) return;
  dataFolder = pattern;
  dataFolderIsOwn = true;
  setenv("XDG_DATA_HOME", dataFolder.c_str(), 1);
  std::atexit(removeOwnDataFolder);  // where the options were made outside a playthrough
}

void onSleep(HeadlessBackend&, void*) {
  Play& play = *current;
  play.frame += 1;
  if (play.step) play.step(play);
  if (play.frame >= play.frameLimit && engine().running) {
    play.fail("the game did not end");
    engineQuit(kTrue);
  }
}

}  // namespace

void Play::fail(const std::string& what) {
  if (failures.size() > 4000) return;
  failures += "frame " + std::to_string(frame) + ": " + what + "\n";
}

void Play::queue(int32_t type, int32_t word1, int32_t word2, int32_t dx, int32_t dy) {
  backend.queueEvent(type, word1, word2, dx, dy);
}

void Play::movePointer(int32_t x, int32_t y) {
  queue(kMouseMove, x, y, x - backend.pointerX, y - backend.pointerY);
  backend.pointerX = x;
  backend.pointerY = y;
}

void keepSavedDataIn(const std::string& folder) {
  dataFolder = folder;
  dataFolderIsOwn = false;
  std::filesystem::create_directories(folder);
  setenv("XDG_DATA_HOME", folder.c_str(), 1);
}

BreakoutOptions testOptions() {
  isolateSavedData();
  BreakoutOptions options;
  options.dataDir = BRINDLE_SOURCE_DIR "/games/breakout";
  options.fontFamily.clear();
  options.frameLimit = 0;  // the scripts set each frame's time themselves
  return options;
}

BreakoutOptions selfServingOptions() {
  BreakoutOptions options = testOptions();
  options.autoServeSeconds = 2.5;
  return options;
}

void playAndExit(const BreakoutOptions& options, std::function<void(Play&)> step,
                 int32_t frameLimit) {
  static Play play;  // outlives the game: the engine may call in until exit
  play.step = std::move(step);
  play.frameLimit = frameLimit;
  play.backend.onSleep = onSleep;
  current = &play;
  installBackend(&play.backend);
  const int status = breakout::breakoutMain(options);
  removeOwnDataFolder();
  if (!play.failures.empty()) {
    std::fprintf(stderr, "%s", play.failures.c_str());
    std::fflush(stderr);
    std::_Exit(3);
  }
  std::fprintf(stderr, "playthrough passed after %d frames\n", static_cast<int>(play.frame));
  std::fflush(stderr);
  // A normal exit, so the game's state and the engine are destroyed as in
  // the real program.
  std::exit(status);
}

std::string fieldDifference(const Play& play, const breakout::PlayState& drawn,
                            const breakout::PlayDecor& drawnDecor) {
  BreakoutState& s = breakout::breakoutState();
  Image full(breakout::kScreenWidth, breakout::kScreenHeight, 0xFF000000, 32);
  const breakout::PlayState now = s.play;
  const breakout::PlayDecor decorNow = s.decor;
  s.play = drawn;
  s.decor = drawnDecor;
  breakout::drawField(full, breakout::screenRect());
  s.play = now;
  s.decor = decorNow;
  const std::vector<uint32_t>& screen = play.backend.pixels;
  if (screen.size() != static_cast<size_t>(breakout::kScreenWidth) * breakout::kScreenHeight)
    return "no 640 x 480 screen";
  for (int32_t y = 0; y < breakout::kScreenHeight; ++y) {
    const uint8_t* row = full.buffer->row(y);
    for (int32_t x = 0; x < breakout::kScreenWidth; ++x) {
      uint32_t want;
      std::memcpy(&want, row + static_cast<size_t>(x) * 4, 4);
      const uint32_t got = play.backend.pixel(x, y);
      if (got != want) {
        char text[120];
        std::snprintf(text, sizeof text, "screen pixel (%d, %d) is %08X, a full redraw gives %08X",
                      static_cast<int>(x), static_cast<int>(y), got, want);
        return text;
      }
    }
  }
  return std::string();
}

}  // namespace brindle::breakout_test
