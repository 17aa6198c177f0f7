// Writing a block as a file whole or not at all: a new temporary file beside
// the name (created exclusively under an unpredictable name), written,
// flushed to disk, renamed over the name, and the folder flushed so that the
// rename itself survives a crash. rename() replaces a symbolic link at the
// name rather than following it, so no path other than the name and its
// temporary sibling is ever written.
#include <fcntl.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "engine/png/png_write.h"

namespace brindle {

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int32_t kTemporaryNameTries = 16;

// A name nobody can guess: a dot (hidden), a fixed prefix, 16 hex digits from
// the kernel's random source. Short, so it fits whatever the final name is.
bool randomTemporaryName(std::string& name) {
  uint8_t random[8];
  size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = getrandom(random + got, sizeof random - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  static const char kHex[] = "0123456789abcdef";
  name = ".brindle-";
  for (uint8_t b : random) {
    name += kHex[b >> 4];
    name += kHex[b & 15];
  }
  name += ".tmp";
  return true;
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) return false;
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Opens a new temporary file in the folder; -1 on failure.
int createTemporary(int folder, std::string& name) {
  for (int32_t attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    if (!randomTemporaryName(name)) return -1;
    const int fd = openat(folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                          0666);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

}  // namespace

Truth writeFileWhole(const char* fileName, const uint8_t* bytes, size_t size) {
  if (!fileName || !*fileName || (size > 0 && !bytes)) return kFalse;
  const std::string path = fileName;
  const size_t slash = path.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "." : slash == 0 ? "/" : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that ends in a slash, or names a folder by itself, is not a file.
  if (base.empty() || base == "." || base == "..") return kFalse;

  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) return kFalse;
  std::string temporary;
  const int fd = createTemporary(folder, temporary);
  if (fd < 0) {
    close(folder);
    return kFalse;
  }
  bool ok = writeAll(fd, bytes, size) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && renameat(folder, temporary.c_str(), folder, base.c_str()) == 0;
  if (!ok) {
    unlinkat(folder, temporary.c_str(), 0);
    close(folder);
    return kFalse;
  }
  // The file is whole and in place; a folder that cannot be flushed (some
  // file systems refuse fsync on folders) is not worth failing for then.
  const bool folderFlushed = fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
  close(folder);
  return toTruth(folderFlushed);
}

}  // namespace brindle
