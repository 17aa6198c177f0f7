// Opening a file that is to be read whole: without waiting on it, and only
// when it is a regular file whose size is known before anything is read.
#pragma once

#include <cstdint>
#include <cstdio>

namespace brindle {

// Opens `path` for reading in binary mode and gives its size, or null with
// a reason in lastError() when it cannot be opened, is not a regular file
// (a FIFO, a device or a folder is looked at, never waited on or read), is
// empty, or holds more than `maxBytes`. The caller closes the file.
std::FILE* openRegularFile(const char* path, uint64_t maxBytes, uint64_t& size);

}  // namespace brindle
