// A screenshot of the real demo, taken by the game's own frame on the
// headless backend: the file reads back as exactly the screen with alpha 255.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/image/save.h"
#include "engine/png/png.h"
#include "tests/demo/demo_script.h"
#include "tests/png/png_test_support.h"

namespace brindle::demo_test {
namespace {

constexpr int32_t kEscape = 1;

TEST(PngWriteDemo, ScreenshotMidGameReadsBackAsTheScreen) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(playAndExit([](Play& play) {
    if (play.frame == 5) play.movePointer(300, 200);  // the picture cursor shows
    if (play.frame != 40) return;
    char folder[] = "/tmp/brindle-demo-shot-XXXXXX";
    if (!mkdtemp(folder)) return play.fail("no temporary folder");
    const std::string name = std::string(folder) + "/frame40.png";
    play.expect(saveScreenshot(name.c_str()) == kTrue, "saveScreenshot failed");
    pngtest::Block loaded(loadPngFile(name.c_str(), kPngPixelBuffer));
    if (!loaded) {
      play.fail("the screenshot does not load");
    } else {
      const std::vector<uint8_t> rows = pngtest::rgbaRows(loaded.get(), kPngPixelBuffer, 640, 480);
      for (size_t i = 0; i < play.backend.pixels.size(); ++i) {
        const uint32_t want = play.backend.pixels[i] | 0xFF000000u;
        const uint8_t* p = rows.data() + 4 * i;
        const uint32_t got = static_cast<uint32_t>(p[3]) << 24 | p[0] << 16 | p[1] << 8 | p[2];
        if (got != want) {
          play.fail("screenshot pixel " + std::to_string(i) + " differs");
          break;
        }
      }
    }
    std::remove(name.c_str());
    rmdir(folder);
    play.press(kEscape);
  }), ::testing::ExitedWithCode(1), "playthrough passed");
}

}  // namespace
}  // namespace brindle::demo_test
