// The size comes from the open file itself, so that what is measured is what
// is read; only a regular file has a size to trust. O_NONBLOCK keeps the
// open of a FIFO without a writer from waiting forever.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/last_error.h"

namespace brindle {

std::FILE* openRegularFile(const char* path, uint64_t maxBytes, uint64_t& size) {
  size = 0;
  if (!path || path[0] == '\0') {
    setLastError("no file name given");
    return nullptr;
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT)
      setLastError("file not found: %s", path);
    else
      setLastError("cannot open %s: %s", path, std::strerror(errno));
    return nullptr;
  }
  struct stat info;
  const char* refusal = nullptr;
  if (fstat(fd, &info) != 0)
    refusal = "cannot be examined";
  else if (!S_ISREG(info.st_mode))
    refusal = S_ISDIR(info.st_mode) ? "is a folder" : "is not a regular file";
  else if (info.st_size <= 0)
    refusal = "is empty";
  else if (static_cast<uint64_t>(info.st_size) > maxBytes)
    refusal = "is too large";
  if (refusal) {
    if (info.st_size > 0 && S_ISREG(info.st_mode))
      setLastError("%s %s (%llu bytes, at most %llu)", path, refusal,
                   static_cast<unsigned long long>(info.st_size),
                   static_cast<unsigned long long>(maxBytes));
    else
      setLastError("%s %s", path, refusal);
    close(fd);
    return nullptr;
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    setLastError("cannot open %s: %s", path, std::strerror(errno));
    close(fd);
    return nullptr;
  }
  size = static_cast<uint64_t>(info.st_size);
  return file;
}

}  // namespace brindle
