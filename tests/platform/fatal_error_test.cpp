// The fatal exit: its message on standard error and its exit status.
#include <gtest/gtest.h>

#include "platform/platform.h"

namespace brindle {
namespace {

TEST(FatalError, OutOfMemoryNamesTextLineAndModuleAndExitsWithTheCode) {
  EXPECT_EXIT(fatalError(kErrorOutOfMemory, 123, "handler_list"), testing::ExitedWithCode(4),
              "^Aborting due to runtime error 4[^\n]*out of memory[^\n]*123[^\n]*handler_list");
}

TEST(FatalError, OtherCodesExitWithTheirCodeAndANullModuleIsSafe) {
  EXPECT_EXIT(fatalError(9, 7, nullptr), testing::ExitedWithCode(9),
              "^Aborting due to runtime error 9[^\n]*7");
}

}  // namespace
}  // namespace brindle
