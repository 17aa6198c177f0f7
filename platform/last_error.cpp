// A fixed buffer per thread: setting a reason must work when memory has run
// out, and must not race with another thread's failure.
#include "platform/last_error.h"

#include <cstdarg>
#include <cstdio>

namespace brindle {

namespace {
thread_local char reason[256];
}  // namespace

const char* lastError() { return reason; }

void setLastError(const char* format, ...) {
  va_list arguments;
  va_start(arguments, format);
  std::vsnprintf(reason, sizeof reason, format, arguments);
  va_end(arguments);
}

void clearLastError() { reason[0] = '\0'; }

}  // namespace brindle
