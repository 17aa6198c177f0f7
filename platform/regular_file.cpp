// A regular file opened without blocking: O_NONBLOCK makes open() return at
// once on a FIFO with no writer; fstat on the open descriptor then says what
// it is (no race with a rename between a stat and the open). Reads of a
// regular file never block, so the flag may stay set.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/last_error.h"

namespace brindle {

namespace {

std::FILE *refuse(FileRefusal *refusal, FileRefusal kind, int fd) {
  if (refusal) *refusal = kind;
  if (fd >= 0) close(fd);
  return nullptr;
}

}  // namespace

std::FILE *openRegularFile(const char *path, const char *what, int64_t maxSize, int64_t *size,
                           FileRefusal *refusal) {
  if (size) *size = 0;
  if (refusal) *refusal = FileRefusal::kNone;
  if (!path || path[0] == '\0') {
    setLastError("%s: no file name", what);
    return refuse(refusal, FileRefusal::kCannotOpen, -1);
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    setLastError("%s: %s: %s", what, path, std::strerror(errno));
    return refuse(refusal, FileRefusal::kCannotOpen, -1);
  }
  struct stat info;
  if (fstat(fd, &info) != 0) {
    setLastError("%s: %s: %s", what, path, std::strerror(errno));
    return refuse(refusal, FileRefusal::kCannotOpen, fd);
  }
  if (S_ISDIR(info.st_mode)) {
    setLastError("%s: %s: a folder, not a file", what, path);
    return refuse(refusal, FileRefusal::kFolder, fd);
  }
  if (!S_ISREG(info.st_mode)) {
    setLastError("%s: %s: not a regular file", what, path);
    return refuse(refusal, FileRefusal::kNotRegular, fd);
  }
  if (static_cast<int64_t>(info.st_size) > maxSize) {
    setLastError("%s: %s: larger than %lld bytes", what, path, static_cast<long long>(maxSize));
    return refuse(refusal, FileRefusal::kTooLarge, fd);
  }
  std::FILE *file = fdopen(fd, "rb");
  if (!file) {
    setLastError("%s: %s: %s", what, path, std::strerror(errno));
    return refuse(refusal, FileRefusal::kCannotOpen, fd);
  }
  if (size) *size = static_cast<int64_t>(info.st_size);
  return file;
}

}  // namespace brindle
