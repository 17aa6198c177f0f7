// Opening a file that a loader reads: without blocking, so a FIFO or a
// device is looked at rather than waited on, and only when it is a regular
// file, whose size can be trusted before anything is allocated for it.
#pragma once

#include <cstdint>
#include <cstdio>

namespace brindle {

// Why a file was refused.
enum class FileRefusal { kNone, kCannotOpen, kFolder, kNotRegular, kTooLarge };

// Opens `path` for reading and gives its size in `size`. Null, with a
// one-line reason in lastError() naming `what` ("sound", "recording") and
// the path, and the kind of refusal in `refusal` when given, when it cannot
// be opened, is not a regular file (a folder, a FIFO, a device) or is larger
// than `maxSize` bytes.
std::FILE *openRegularFile(const char *path, const char *what, int64_t maxSize, int64_t *size,
                           FileRefusal *refusal = nullptr);

}  // namespace brindle
