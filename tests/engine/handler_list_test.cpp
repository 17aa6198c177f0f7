// Handler lists on their own: order, duplicates, removal, growth, the flag a
// veto or refuse list hands around, and the fatal paths.
#include "engine/handler_list.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

namespace brindle {
namespace {

std::string calls;
void a() { calls += "A"; }
void b() { calls += "B"; }
void c() { calls += "C"; }

std::string fired(HandlerList<Handler>& list) {
  calls.clear();
  fire(list);
  return calls;
}

TEST(HandlerList, StartsEmptyAndFiresNothing) {
  HandlerList<Handler> list;
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 0);
  EXPECT_EQ(list.items, nullptr);
  EXPECT_EQ(fired(list), "");
}

TEST(HandlerList, DuplicatesAreCalledEachTimeAndRemoveTakesTheFirst) {
  HandlerList<Handler> list;
  add(list, &a);
  add(list, &b);
  add(list, &a);
  EXPECT_EQ(fired(list), "ABA");
  remove(list, &a);
  EXPECT_EQ(fired(list), "BA");
  remove(list, &c);  // absent
  EXPECT_EQ(fired(list), "BA");
  EXPECT_EQ(list.count, 2);
}

TEST(HandlerList, RemovingTheMiddleKeepsTheOrder) {
  HandlerList<Handler> list;
  add(list, &a);
  add(list, &b);
  add(list, &c);
  remove(list, &b);
  EXPECT_EQ(fired(list), "AC");
  remove(list, &a);
  remove(list, &c);
  EXPECT_EQ(fired(list), "");
}

TEST(HandlerList, CapacityGrowsByTwoAndNeverShrinks) {
  HandlerList<Handler> list;
  const int32_t expected[] = {2, 2, 4, 4, 6};
  for (int32_t i = 0; i < 5; ++i) {
    add(list, &a);
    EXPECT_EQ(list.count, i + 1);
    EXPECT_EQ(list.capacity, expected[i]) << "after " << i + 1 << " additions";
  }
  for (int32_t i = 0; i < 5; ++i) remove(list, &a);
  EXPECT_EQ(list.count, 0);
  EXPECT_EQ(list.capacity, 6);
  add(list, &b);
  EXPECT_EQ(list.capacity, 6);
  EXPECT_EQ(fired(list), "B");
}

std::string flagWrites;
void setTrue(int32_t& flag) {
  flagWrites += "T";
  flag = -1;
}
void setFalse(int32_t& flag) {
  flagWrites += "F";
  flag = 0;
}
void setFive(int32_t& flag) {
  flagWrites += "5";
  flag = 5;
}
void readOnly(int32_t&) { flagWrites += "R"; }

TEST(HandlerList, FlagEndsWithTheLastValueWritten) {
  struct Case {
    std::vector<QuitHandler> handlers;
    int32_t flag;
    std::string calls;
  };
  const Case cases[] = {
      {{}, 0, ""},
      {{&readOnly, &readOnly}, 0, "RR"},
      {{&setTrue, &readOnly}, -1, "TR"},
      {{&setTrue, &setFalse}, 0, "TF"},
      {{&setFalse, &setFive, &readOnly}, 5, "F5R"},
      {{&setFive, &setTrue}, -1, "5T"},
  };
  for (const Case& test : cases) {
    HandlerList<QuitHandler> list;
    for (QuitHandler handler : test.handlers) add(list, handler);
    int32_t flag = 0;
    flagWrites.clear();
    fire(list, flag);
    EXPECT_EQ(flag, test.flag) << test.calls;
    EXPECT_EQ(flagWrites, test.calls);
  }
}

// Every handler of an update list sees the same arguments and the caller's
// own event record.
InputEvent* seenEvent = nullptr;
int32_t updateCalls = 0;
void checkArguments(float frameTime, int32_t eventType, InputEvent& event) {
  EXPECT_FLOAT_EQ(frameTime, 0.25f);
  EXPECT_EQ(eventType, 14);
  EXPECT_EQ(&event, seenEvent);
  event.dx += 1;
  ++updateCalls;
}

TEST(HandlerList, EveryHandlerGetsTheSameArguments) {
  HandlerList<UpdateHandler> list;
  add(list, &checkArguments);
  add(list, &checkArguments);
  InputEvent event{};
  seenEvent = &event;
  fire(list, 0.25f, 14, event);
  EXPECT_EQ(updateCalls, 2);
  EXPECT_EQ(event.dx, 2);
}

// Handlers with a context share the list with plain ones: one order, each
// called with its own context, and removal matches function and context.
struct Tally {
  std::string name;
};
void tallied(void* context) { calls += static_cast<Tally*>(context)->name; }
void vetoFor(void* context, int32_t nextScene, int32_t& veto) {
  calls += static_cast<Tally*>(context)->name + std::to_string(nextScene);
  veto = -1;
}

TEST(HandlerList, HandlersWithAContextKeepTheOrderAndAreRemovedByBoth) {
  Tally x{"x"}, y{"y"};
  HandlerList<Handler> list;
  add(list, &a);
  addHandler(list, &tallied, &x);
  addHandler(list, &tallied, &y);
  add(list, &b);
  addHandler(list, &tallied, &x);
  EXPECT_EQ(list.capacity, 6);
  EXPECT_EQ(fired(list), "AxyBx");
  removeHandler(list, &tallied, &y);
  EXPECT_EQ(fired(list), "AxBx");
  removeHandler(list, &tallied, &y);  // absent: nothing
  removeHandler(list, &tallied, &x);  // the first of two
  EXPECT_EQ(fired(list), "ABx");
  remove(list, &a);
  EXPECT_EQ(fired(list), "Bx");

  HandlerList<LeaveHandler> leave;
  addHandler(leave, &vetoFor, &y);
  int32_t veto = 0;
  calls.clear();
  fire(leave, 3, veto);
  EXPECT_EQ(calls, "y3");
  EXPECT_EQ(veto, -1);
}

// A list that cannot grow ends the program with code 4, after releasing its
// lock: the list lives in static storage, so exit destroys it, and its
// destructor takes the lock (a lock still held would hang here).
void addToAFullList() {
  alarm(20);
  static HandlerList<Handler> list;
  list.count = list.capacity = INT32_MAX - 1;
  add(list, &a);
}

TEST(HandlerListDeathTest, GrowthFailureIsFatalWithCodeFour) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(addToAFullList(), ::testing::ExitedWithCode(4),
              "Aborting due to runtime error 4.*out of memory");
}

// A program that exits from inside a handler destroys the firing list on the
// way out; that must neither hang on the list's lock nor free it under the
// running fire.
void exitNow() { std::exit(3); }
void exitFromAHandler() {
  alarm(20);
  static HandlerList<Handler> list;
  add(list, &a);
  add(list, &exitNow);
  add(list, &b);
  fire(list);
}

TEST(HandlerListDeathTest, ExitFromAHandlerEndsTheProgram) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(exitFromAHandler(), ::testing::ExitedWithCode(3), "");
}

}  // namespace
}  // namespace brindle
