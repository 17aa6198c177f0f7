// Opening regular files only, without ever waiting on the open.
#include "platform/regular_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/last_error.h"

namespace brindle {

int openRegularFile(const char* path) {
  if (!path || !*path) {
    setLastError("no file name");
    return -1;
  }
  // Without O_NONBLOCK opening a FIFO waits for a writer; the type is then
  // checked on what was opened, so nothing can be swapped in between.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    setLastError("cannot open %s: %s", path, std::strerror(errno));
    return -1;
  }
  struct stat info;
  if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    close(fd);
    setLastError("not a regular file: %s", path);
    return -1;
  }
  return fd;
}

}  // namespace brindle
