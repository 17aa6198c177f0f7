// O_NONBLOCK makes open() return at once on a FIFO with no writer; fstat on
// the open descriptor then says what it is (no race with a rename between a
// stat and the open), and the size measured is the size of what is read.
// Reads of a regular file never block, so the flag may stay set.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/last_error.h"

namespace brindle {

namespace {

std::FILE* refuse(FileRefusal* refusal, FileRefusal kind, int fd) {
  if (refusal) *refusal = kind;
  if (fd >= 0) close(fd);
  return nullptr;
}

}  // namespace

std::FILE* openRegularFile(const char* path, const char* what, int64_t maxSize, int64_t* size,
                           FileRefusal* refusal, bool refuseEmpty) {
  if (size) *size = 0;
  if (refusal) *refusal = FileRefusal::kNone;
  const char* prefix = what && *what ? what : "";
  const char* colon = what && *what ? ": " : "";
  if (!path || path[0] == '\0') {
    setLastError("%s%sno file name", prefix, colon);
    return refuse(refusal, FileRefusal::kCannotOpen, -1);
  }
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) {
    if (errno == ENOENT) setLastError("%s%sfile not found: %s", prefix, colon, path);
    else setLastError("%s%scannot open %s: %s", prefix, colon, path, std::strerror(errno));
    return refuse(refusal, FileRefusal::kCannotOpen, -1);
  }
  struct stat info {};
  const char* because = nullptr;
  FileRefusal kind = FileRefusal::kNone;
  if (fstat(fd, &info) != 0) {
    because = std::strerror(errno);
    kind = FileRefusal::kCannotOpen;
  } else if (S_ISDIR(info.st_mode)) {
    because = "a folder, not a file";
    kind = FileRefusal::kFolder;
  } else if (!S_ISREG(info.st_mode)) {
    because = "not a regular file";
    kind = FileRefusal::kNotRegular;
  } else if (static_cast<int64_t>(info.st_size) > maxSize) {
    kind = FileRefusal::kTooLarge;
  } else if (refuseEmpty && info.st_size == 0) {
    because = "the file is empty";
    kind = FileRefusal::kEmpty;
  }
  if (kind == FileRefusal::kTooLarge) {
    setLastError("%s%scannot read %s: larger than %lld bytes", prefix, colon, path,
                 static_cast<long long>(maxSize));
    return refuse(refusal, kind, fd);
  }
  if (because) {
    setLastError("%s%scannot read %s: %s", prefix, colon, path, because);
    return refuse(refusal, kind, fd);
  }
  std::FILE* file = fdopen(fd, "rb");
  if (!file) {
    setLastError("%s%scannot open %s: %s", prefix, colon, path, std::strerror(errno));
    return refuse(refusal, FileRefusal::kCannotOpen, fd);
  }
  if (size) *size = static_cast<int64_t>(info.st_size);
  return file;
}

std::FILE* openRegularFile(const char* path, uint64_t maxBytes, uint64_t& size) {
  int64_t measured = 0;
  const int64_t limit = static_cast<int64_t>(std::min<uint64_t>(maxBytes, INT64_MAX));
  std::FILE* file = openRegularFile(path, nullptr, limit, &measured, nullptr, true);
  size = static_cast<uint64_t>(measured);
  return file;
}

}  // namespace brindle
