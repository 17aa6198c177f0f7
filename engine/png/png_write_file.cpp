// Writing a block as a file whole or not at all: a new temporary file beside
// the name (created exclusively under an unpredictable name), written,
// flushed to disk, renamed over the name, and the folder flushed so that the
// rename itself survives a crash. rename() replaces a symbolic link at the
// name rather than following it, so no path other than the name and its
// temporary sibling is ever written.
//
// A writer killed part-way leaves its temporary behind. Each temporary is
// named after the final name (".brindle-<hash of the name>-<random>.tmp")
// and holds an exclusive lock while its writer lives, so a later save of the
// same name finds those of its own whose lock is free and removes them.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/png/png_write.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

// Tries before giving up on finding a free temporary name.
constexpr int32_t kTemporaryNameTries = 16;
constexpr char kTemporaryPrefix[] = ".brindle-";
constexpr char kTemporarySuffix[] = ".tmp";
constexpr char kHex[] = "0123456789abcdef";
// Hex digits of the name's hash and of the random part.
constexpr size_t kHashDigits = 8, kRandomDigits = 16;

void appendHex(std::string& out, uint64_t value, size_t digits) {
  for (size_t i = digits; i-- > 0;) out += kHex[(value >> (4 * i)) & 15];
}

// FNV-1a: short and fixed in length whatever the name, so the temporary
// fits wherever the name does.
uint32_t nameHash(const std::string& base) {
  uint32_t hash = 2166136261u;
  for (unsigned char c : base) hash = (hash ^ c) * 16777619u;
  return hash;
}

// ".brindle-<hash>-", what every temporary of this name starts with.
std::string temporaryStem(const std::string& base) {
  std::string stem = kTemporaryPrefix;
  appendHex(stem, nameHash(base), kHashDigits);
  stem += '-';
  return stem;
}

// A name nobody can guess: the stem, then 16 hex digits from the kernel's
// random source.
bool randomTemporaryName(const std::string& stem, std::string& name) {
  uint8_t random[kRandomDigits / 2];
  size_t got = 0;
  while (got < sizeof random) {
    const ssize_t n = getrandom(random + got, sizeof random - got, 0);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    got += static_cast<size_t>(n);
  }
  uint64_t value = 0;
  for (uint8_t b : random) value = value << 8 | b;
  name = stem;
  appendHex(name, value, kRandomDigits);
  name += kTemporarySuffix;
  return true;
}

bool isTemporaryOf(const char* entry, const std::string& stem) {
  const size_t length = std::strlen(entry);
  const size_t suffix = sizeof kTemporarySuffix - 1;
  if (length != stem.size() + kRandomDigits + suffix) return false;
  if (std::strncmp(entry, stem.c_str(), stem.size()) != 0) return false;
  for (size_t i = stem.size(); i < stem.size() + kRandomDigits; ++i) {
    if (!std::strchr(kHex, entry[i]) || entry[i] == '\0') return false;
  }
  return std::strcmp(entry + length - suffix, kTemporarySuffix) == 0;
}

// Removes the temporaries of this name whose writer is gone: their lock is
// free, and the name still leads to the file locked. Anything else (another
// writer at work, a name reused meanwhile) is left alone.
void removeStaleTemporaries(int folder, const std::string& stem) {
  const int listing = openat(folder, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (listing < 0) return;
  DIR* dir = fdopendir(listing);
  if (!dir) {
    close(listing);
    return;
  }
  while (const dirent* entry = readdir(dir)) {
    if (!isTemporaryOf(entry->d_name, stem)) continue;
    const int fd = openat(folder, entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat held {}, named {};
    if (fstat(fd, &held) == 0 && S_ISREG(held.st_mode) && flock(fd, LOCK_EX | LOCK_NB) == 0 &&
        fstatat(folder, entry->d_name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
        named.st_dev == held.st_dev && named.st_ino == held.st_ino) {
      unlinkat(folder, entry->d_name, 0);
    }
    close(fd);
  }
  closedir(dir);
}

bool writeAll(int fd, const uint8_t* bytes, size_t size) {
  while (size > 0) {
    const ssize_t n = write(fd, bytes, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    if (n == 0) {
      errno = ENOSPC;
      return false;
    }
    bytes += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Opens a new temporary file in the folder, locked, with permission bits
// `mode` (before the umask); -1 on failure. A temporary a stale-file sweep
// removed between its creation and the lock is given up for another.
int createTemporary(int folder, const std::string& stem, mode_t mode, std::string& name) {
  for (int32_t attempt = 0; attempt < kTemporaryNameTries; ++attempt) {
    if (!randomTemporaryName(stem, name)) return -1;
    const int fd = openat(folder, name.c_str(),
                          O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return -1;
    }
    struct stat info {};
    if (flock(fd, LOCK_EX) == 0 && fstat(fd, &info) == 0 && info.st_nlink > 0) return fd;
    close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Gives the new file the old one's permission bits and, where this process
// may, its owner; false when the bits cannot be set, as the new file would
// then be open to more people than the old one was. Where the owner may not
// be given (not root, a group not one's own) the new file stays the writer's.
bool takeOldIdentity(int fd, const struct stat& old) {
  const bool ownerKept = fchown(fd, old.st_uid, old.st_gid) == 0;
  static_cast<void>(ownerKept);
  return fchmod(fd, old.st_mode & 0777) == 0;
}

}  // namespace

Truth writeFileWhole(const char* fileName, const uint8_t* bytes, size_t size) {
  if (!fileName || !*fileName) {
    setLastError("save: no file name");
    return kFalse;
  }
  if (size > 0 && !bytes) {
    setLastError("save: no bytes to write to %s", fileName);
    return kFalse;
  }
  const std::string path = fileName;
  const size_t slash = path.rfind('/');
  const std::string folderPath = slash == std::string::npos ? "."
                                 : slash == 0               ? "/"
                                                            : path.substr(0, slash);
  const std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  // A name that ends in a slash, or names a folder by itself, is not a file.
  if (base.empty() || base == "." || base == "..") {
    setLastError("save: %s names no file", fileName);
    return kFalse;
  }

  const int folder = open(folderPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder < 0) {
    setLastError("save: cannot open the folder of %s: %s", fileName, std::strerror(errno));
    return kFalse;
  }
  // An old regular file at the name lends the new one its mode and owner; a
  // symbolic link or nothing there gives a new file's usual mode.
  struct stat old {};
  const bool replacing = fstatat(folder, base.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0 &&
                         S_ISREG(old.st_mode);
  const std::string stem = temporaryStem(base);
  removeStaleTemporaries(folder, stem);
  std::string temporary;
  const int fd = createTemporary(folder, stem, replacing ? old.st_mode & 0777 : 0666, temporary);
  if (fd < 0) {
    setLastError("save: cannot create a file beside %s: %s", fileName, std::strerror(errno));
    close(folder);
    return kFalse;
  }
  const char* failed = nullptr;
  if (replacing && !takeOldIdentity(fd, old)) failed = "cannot keep the old file's mode";
  if (!failed && !writeAll(fd, bytes, size)) failed = "cannot write";
  if (!failed && fsync(fd) != 0) failed = "cannot flush";
  if (!failed && renameat(folder, temporary.c_str(), folder, base.c_str()) != 0) {
    failed = "cannot rename the new file to";
  }
  if (failed) {
    setLastError("save: %s %s: %s", failed, fileName, std::strerror(errno));
    unlinkat(folder, temporary.c_str(), 0);
    close(fd);
    close(folder);
    return kFalse;
  }
  // The lock is held until the file is in place, so no sweep can take a
  // temporary that is about to become the file. Data and errors were
  // settled by the flush; closing now reports nothing new.
  close(fd);
  // The file is whole and in place; a folder that cannot be flushed (some
  // file systems refuse fsync on folders) is not worth failing for then.
  const bool folderFlushed = fsync(folder) == 0 || errno == EINVAL || errno == EROFS;
  if (!folderFlushed) {
    setLastError("save: cannot flush the folder of %s: %s", fileName, std::strerror(errno));
  }
  close(folder);
  return toTruth(folderFlushed);
}

}  // namespace brindle
