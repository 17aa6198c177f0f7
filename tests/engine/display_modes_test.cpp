// The display-mode list, its text, and starting in a chosen mode.
#include "engine/engine.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/headless/headless_backend.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

// Packs a mode the way the backend's `modes` hold it, width above the low 16 bits and height in
// them: 800 by 480 gives 52429280. A height over 65535 would carry into the width. The largest
// pair used below, 32767 by 65535, gives exactly 2147483647, so it still fits the signed type.
constexpr int32_t packed(int32_t width, int32_t height) { return width * 65536 + height; }

TEST(DisplayModes, NoneGiveAnEmptyListWithoutStorage) {
  DisplayModeList none = listDisplayModes();  // no backend
  EXPECT_EQ(none.count, 0);
  EXPECT_EQ(none.items, nullptr);
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  DisplayModeList empty = listDisplayModes();
  EXPECT_EQ(empty.count, 0);
  EXPECT_EQ(empty.items, nullptr);
}

TEST(DisplayModes, ListsThePlatformsModesInItsOrder) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  backend.modes = {packed(800, 480), packed(640, 480), packed(1024, 768), packed(640, 480),
                   packed(640, 400), packed(32767, 65535)};
  DisplayModeList list = listDisplayModes();
  // Six modes go in and five come out, because the repeated 640x480 is listed once. The result
  // ascends by width, then height, so 640x400 precedes 640x480. The assertion stops the test here,
  // before a shorter list could be indexed past its end.
  ASSERT_EQ(list.count, 5);
  const DisplayMode expected[] = {{640, 400}, {640, 480}, {800, 480}, {1024, 768}, {32767, 65535}};
  for (int32_t i = 0; i < list.count; ++i) {
    EXPECT_EQ(list.items[i].width, expected[i].width) << i;
    EXPECT_EQ(list.items[i].height, expected[i].height) << i;
  }
  EXPECT_EQ(modeText(list.items[2]), "800x480");
  // The caller owns the item array and releases it with `free`.
  std::free(list.items);
}

TEST(DisplayModes, TextIsWidthXHeight) {
  const struct {
    DisplayMode mode;
    const char* text;
  } cases[] = {{{800, 600}, "800x600"}, {{0, 0}, "0x0"}, {{-5, 7}, "-5x7"},
               {{2147483647, 1}, "2147483647x1"}};
  for (const auto& c : cases) EXPECT_EQ(modeText(c.mode), c.text);
}

SCENARIO_TEST(DisplayModes, StartingInAModeStartsTheEngine) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  const DisplayMode mode{800, 480};
  SCENARIO_EQ(engineStartMode(mode, kTrue, kScreenNoModeSwitch), kTrue);
  SCENARIO_EQ(backend.screenModeCalls.size(), 1u);
  SCENARIO_EQ(backend.screenModeCalls[0].width, 800);
  SCENARIO_EQ(backend.screenModeCalls[0].height, 480);
  // Full screen contributes 1 and `kScreenNoModeSwitch` the other 4.
  SCENARIO_EQ(backend.screenModeCalls[0].flags, 5);
  SCENARIO_EQ(engine().screenWidth, 800);
}

}  // namespace
}  // namespace brindle
