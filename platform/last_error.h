// The reason for the last failure on this thread. Operations that yield false
// or null on outside input (a missing file, a broken PNG, no display) leave a
// one-line reason here without changing their result, so a program can print
// why: "file not found: demo/ball.png", "PNG: IDAT data ends early".
//
// Each thread has its own reason; a success does not clear it, so read it
// right after the call that failed.
#pragma once

namespace brindle {

// The last reason set on this thread, or "" when none was.
const char* lastError();

// Sets this thread's reason, printf-style; cut at 255 bytes. Allocates nothing.
void setLastError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Forgets this thread's reason.
void clearLastError();

}  // namespace brindle
