// The game's data folder and its files. The folder is found once and kept:
// the game names it at start and every later save goes to the same place.
#include "engine/data/data_files.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "engine/png/png_write.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

constexpr size_t kLongestName = 255;

// The folder gameDataFolder chose last; empty before.
std::string& chosenFolder() {
  static std::string folder;
  return folder;
}

bool plainName(const char* name) {
  if (!name || name[0] == '\0' || name[0] == '.') return false;
  const size_t length = std::strlen(name);
  return length <= kLongestName && std::strchr(name, '/') == nullptr;
}

// $XDG_DATA_HOME when it is an absolute path (a relative one is to be
// ignored), else ~/.local/share from $HOME or the password database.
std::string userDataFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  if (xdg && xdg[0] == '/') return xdg;
  const char* home = std::getenv("HOME");
  if (!home || home[0] != '/') {
    const passwd* user = getpwuid(getuid());
    home = user && user->pw_dir && user->pw_dir[0] == '/' ? user->pw_dir : nullptr;
  }
  return home ? std::string(home) + "/.local/share" : std::string();
}

// Makes `path` and its missing parents as folders of mode 0700.
bool makeFolders(const std::string& path) {
  for (size_t slash = path.find('/', 1);; slash = path.find('/', slash + 1)) {
    const std::string part = path.substr(0, slash);
    if (mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return false;
    if (slash == std::string::npos) break;
  }
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return false;
  if (!S_ISDIR(info.st_mode)) {
    errno = ENOTDIR;
    return false;
  }
  return true;
}

// The path of data file `name`, or empty with a reason set.
std::string dataPath(const char* name, const char* doing) {
  if (chosenFolder().empty()) {
    setLastError("data: cannot %s %s: no game data folder chosen", doing, name ? name : "(null)");
    return {};
  }
  if (!plainName(name)) {
    setLastError("data: cannot %s \"%s\": not a plain file name", doing, name ? name : "(null)");
    return {};
  }
  return chosenFolder() + "/" + name;
}

}  // namespace

std::string gameDataFolder(const char* gameName) {
  // A failed choice leaves none: saves must not go to a folder chosen before.
  chosenFolder().clear();
  if (!plainName(gameName)) {
    setLastError("data: \"%s\" is not a plain folder name", gameName ? gameName : "(null)");
    return {};
  }
  const std::string base = userDataFolder();
  if (base.empty()) {
    setLastError("data: no data folder (neither XDG_DATA_HOME nor a home folder is set)");
    return {};
  }
  const std::string folder = base + "/" + gameName;
  if (!makeFolders(folder)) {
    setLastError("data: cannot make the folder %s: %s", folder.c_str(), std::strerror(errno));
    return {};
  }
  chosenFolder() = folder;
  return folder;
}

Truth writeDataFile(const char* name, const uint8_t* bytes, size_t size) {
  const std::string path = dataPath(name, "write");
  if (path.empty()) return kFalse;
  return writeFileWhole(path.c_str(), bytes, size);
}

Truth dataFileExists(const char* name) {
  const std::string path = dataPath(name, "look for");
  struct stat info {};
  return toTruth(!path.empty() && lstat(path.c_str(), &info) == 0);
}

Truth readDataFile(const char* name, std::vector<uint8_t>& bytes, size_t maxSize) {
  bytes.clear();
  const std::string path = dataPath(name, "read");
  if (path.empty()) return kFalse;
  // Without blocking, so a FIFO is refused rather than waited on; not
  // through a symbolic link, which could lead anywhere.
  const int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) {
    setLastError("data: cannot open %s: %s", path.c_str(), std::strerror(errno));
    return kFalse;
  }
  struct stat info {};
  const char* refusal = nullptr;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) refusal = "not a regular file";
  else if (static_cast<uint64_t>(info.st_size) > maxSize) refusal = "larger than allowed";
  if (refusal) {
    setLastError("data: %s is %s", path.c_str(), refusal);
    close(fd);
    return kFalse;
  }
  // One byte more than allowed is asked for, so a file that grew since it
  // was measured is caught.
  bytes.resize(static_cast<size_t>(info.st_size) + 1);
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  close(fd);
  if (got > maxSize) {
    bytes.clear();
    setLastError("data: %s is larger than allowed", path.c_str());
    return kFalse;
  }
  bytes.resize(got);
  return kTrue;
}

}  // namespace brindle
