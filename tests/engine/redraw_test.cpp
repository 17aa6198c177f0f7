// The redraw queue: normalising, the all-zero rectangle, growth, and the
// fatal path. The queue is a field of the one engine record, so each case
// runs in a process of its own.
#include "engine/engine.h"

#include "tests/engine/game.h"
#include "tests/engine/scenario.h"

namespace brindle {
namespace {

using test::text;

std::vector<std::string> queued() {
  std::vector<std::string> rects;
  const RedrawList& list = engine().redrawList;
  for (int32_t i = 0; i < list.count; ++i) rects.push_back(text(list.items[i]));
  return rects;
}

void useScreen640x480() {
  engine().screenWidth = 640;
  engine().screenHeight = 480;
}

SCENARIO_TEST(Redraw, NormalisesInPlaceAndQueuesACopy) {
  useScreen640x480();
  struct Case {
    Rect in;
    const char* out;
  };
  const Case cases[] = {
      {{10, 20, 0, 0}, "10,20,630,460"},
      {{10, 20, -5, 7}, "10,20,630,7"},
      {{10, 20, 7, -5}, "10,20,7,460"},
      {{-10, -20, 0, 0}, "-10,-20,650,500"},            // negative corner: unchanged
      {{600, 400, 100, 100}, "600,400,100,100"},        // past the screen: unchanged
      {{700, 500, 0, 0}, "700,500,-60,-20"},            // width below 1 stays as computed
      {{INT32_MIN, 0, 0, 1}, "-2147483648,0,2147483647,1"},  // held in range
      {{5, 5, 10, 10}, "5,5,10,10"},
      {{5, 5, 10, 10}, "5,5,10,10"},                    // the same one twice
  };
  std::vector<std::string> expected;
  for (const Case& c : cases) {
    Rect rect = c.in;
    queueRedraw(rect);
    SCENARIO_EQ(text(rect), std::string(c.out));
    expected.push_back(c.out);
  }
  SCENARIO_EQ(queued(), expected);
}

SCENARIO_TEST(Redraw, TheAllZeroRectangleReplacesWhatCameBefore) {
  useScreen640x480();
  Rect small{5, 5, 10, 10};
  queueRedraw(small);
  Rect whole{0, 0, 0, 0};
  queueRedraw(whole);
  SCENARIO_EQ(text(whole), std::string("0,0,640,480"));
  SCENARIO_EQ(queued(), (std::vector<std::string>{"0,0,640,480"}));
  Rect after{5, 5, 10, 10};
  queueRedraw(after);
  SCENARIO_EQ(queued(), (std::vector<std::string>{"0,0,640,480", "5,5,10,10"}));
  // 0, 0, 640, 480 written out is not the all-zero rectangle.
  Rect explicitWhole{0, 0, 640, 480};
  queueRedraw(explicitWhole);
  SCENARIO_EQ(engine().redrawList.count, 3);
  clearRedraws();
  SCENARIO_EQ(engine().redrawList.count, 0);
  SCENARIO_EQ(engine().redrawList.capacity, 10);
}

// The forms for rectangles that are not the caller's to change queue what
// the in-place form would, all-zero rule included.
SCENARIO_TEST(Redraw, ConstantAndFourNumberFormsQueueTheSame) {
  useScreen640x480();
  const Rect kept{10, 20, 0, 5};
  queueRedraw(kept);
  SCENARIO_EQ(text(kept), std::string("10,20,0,5"));
  queueRedraw(Rect{1, 2, 3, 4});
  queueRedraw(7, 8, -1, 9);
  SCENARIO_EQ(queued(), (std::vector<std::string>{"10,20,630,5", "1,2,3,4", "7,8,633,9"}));
  queueRedraw(0, 0, 0, 0);
  SCENARIO_EQ(queued(), (std::vector<std::string>{"0,0,640,480"}));
  queueRedraw({});
  SCENARIO_EQ(queued(), (std::vector<std::string>{"0,0,640,480"}));
}

SCENARIO_TEST(Redraw, StorageGrowsByTenKeepingWhatWasQueued) {
  useScreen640x480();
  const RedrawList& list = engine().redrawList;
  SCENARIO_EQ(list.capacity, 0);
  SCENARIO_CHECK(list.items == nullptr);
  std::vector<std::string> expected;
  for (int32_t i = 1; i <= 21; ++i) {
    Rect rect{i, i, i, i};
    queueRedraw(rect);
    expected.push_back(text(rect));
    SCENARIO_EQ(list.capacity, i <= 10 ? 10 : i <= 20 ? 20 : 30);
  }
  SCENARIO_EQ(queued(), expected);
  clearRedraws();
  Rect again{1, 1, 1, 1};
  queueRedraw(again);
  SCENARIO_EQ(list.capacity, 30);
}

// Queuing one of the queue's own slots while the storage is full: the copy
// is taken before the block moves.
SCENARIO_TEST(Redraw, QueuingAQueuedRectangleWhileGrowingIsSafe) {
  useScreen640x480();
  for (int32_t i = 0; i < 10; ++i) {
    Rect rect{i, 0, 0, 1};
    queueRedraw(rect);
  }
  queueRedraw(engine().redrawList.items[3]);
  SCENARIO_EQ(engine().redrawList.count, 11);
  SCENARIO_EQ(text(engine().redrawList.items[10]), std::string("3,0,637,1"));
}

// A queue that cannot grow ends the program with code 4. Storage is made to
// look full at the largest capacity there could be.
void overfillTheQueue() {
  alarm(test::kScenarioSeconds);
  useScreen640x480();
  Rect rect{1, 1, 1, 1};
  queueRedraw(rect);
  RedrawList& list = engine().redrawList;
  list.count = list.capacity = INT32_MAX - 5;
  queueRedraw(rect);
}

TEST(RedrawDeathTest, GrowthFailureIsFatalWithCodeFour) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(overfillTheQueue(), ::testing::ExitedWithCode(4),
              "Aborting due to runtime error 4.*out of memory");
}

}  // namespace
}  // namespace brindle
