// Whole-game scenarios. The engine is one global record and its main loop
// runs once per program, so every scenario runs in a process of its own (a
// death test that must exit with status 0). Inside that process a failed
// check writes where and what to standard error and exits with status 1;
// the parent shows that text in its failure message.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

namespace brindle::test {

// Longest a scenario may take before it counts as hung.
constexpr unsigned kScenarioSeconds = 20;

[[noreturn]] inline void scenarioFailed(const char* file, int line, const std::string& what) {
  std::fprintf(stderr, "%s:%d: %s\n", file, line, what.c_str());
  std::fflush(stderr);
  std::_Exit(1);
}

inline std::string joined(const std::vector<std::string>& items) {
  std::string text = "[";
  for (size_t i = 0; i < items.size(); ++i) text += (i ? ", " : "") + items[i];
  return text + "]";
}

template <class T>
std::string shown(const T& value) {
  std::ostringstream out;
  out << value;
  return out.str();
}
inline std::string shown(const std::vector<std::string>& value) { return joined(value); }

// Runs `scenario` in a child process; it passes when the child exits with 0.
inline void runScenarioInChild(void (*scenario)()) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  EXPECT_EXIT(
      {
        alarm(kScenarioSeconds);
        scenario();
        std::exit(0);
      },
      ::testing::ExitedWithCode(0), "");
}

}  // namespace brindle::test

#define SCENARIO_CHECK(cond)                                                            \
  do {                                                                                  \
    if (!(cond)) ::brindle::test::scenarioFailed(__FILE__, __LINE__, "failed: " #cond); \
  } while (0)

#define SCENARIO_EQ(actual, expected)                                                    \
  do {                                                                                   \
    const auto& scenarioActual_ = (actual);                                              \
    const auto& scenarioExpected_ = (expected);                                          \
    if (!(scenarioActual_ == scenarioExpected_))                                         \
      ::brindle::test::scenarioFailed(                                                   \
          __FILE__, __LINE__,                                                            \
          std::string(#actual " is ") + ::brindle::test::shown(scenarioActual_) +        \
              ", expected " + ::brindle::test::shown(scenarioExpected_));                \
  } while (0)

// A test whose body runs in a process of its own.
#define SCENARIO_TEST(suite, name)                                          \
  static void suite##_##name##_scenario();                                  \
  TEST(suite, name) { ::brindle::test::runScenarioInChild(&suite##_##name##_scenario); } \
  static void suite##_##name##_scenario()
