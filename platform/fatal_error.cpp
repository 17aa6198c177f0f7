// The one fatal exit: out of memory while a handler list or the redraw list
// grows. Writes with plain stdio, which needs no allocation.
#include <cstdio>
#include <cstdlib>

#include "platform/platform.h"

namespace brindle {

namespace {
const char* errorText(int32_t code) {
  switch (code) {
    case kErrorOutOfMemory:
      return "out of memory";
    default:
      return "unknown error";
  }
}
}  // namespace

void fatalError(int32_t code, int32_t line, const char* module) {
  std::fprintf(stderr, "Aborting due to runtime error %d (%s) at line %d in module %s\n", code,
               errorText(code), line, module ? module : "?");
  std::fflush(stderr);
  std::exit(code);
}

}  // namespace brindle
