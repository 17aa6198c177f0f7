// Opening a file that is to be read whole: without waiting on it, and only
// when it is a regular file whose size is known before anything is read. A
// pipe, a device or a folder given as the name could block the open or the
// reads forever, or feed endless bytes; none of them has a size to trust.
#pragma once

#include <cstdint>
#include <cstdio>

namespace brindle {

// Why a file was refused.
enum class FileRefusal { kNone, kCannotOpen, kFolder, kNotRegular, kTooLarge, kEmpty };

// Opens `path` for reading in binary mode and gives its size in `size`. Null,
// with a one-line reason in lastError() (after "`what`: " when `what` is
// given: "sound", "recording") and the kind of refusal in `refusal` when
// given, when it cannot be opened, is not a regular file (a folder, a FIFO, a
// device is looked at, never waited on or read), is larger than `maxSize`
// bytes, or is empty where `refuseEmpty` says so. The caller closes the file.
std::FILE* openRegularFile(const char* path, const char* what, int64_t maxSize, int64_t* size,
                           FileRefusal* refusal = nullptr, bool refuseEmpty = false);

// The same for a file that must hold something: an empty one is refused too.
std::FILE* openRegularFile(const char* path, uint64_t maxBytes, uint64_t& size);

}  // namespace brindle
