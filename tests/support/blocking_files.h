// Files a loader must refuse without waiting on them: a FIFO with no writer,
// one whose writer stays idle, and an endless device. Each load runs on a
// thread with a deadline, so a loader that blocks fails its test (the FIFO
// is then opened for writing and closed, to let the thread finish).
#pragma once

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <vector>

#include "platform/last_error.h"

namespace brindle {

struct BlockingFile {
  const char* name;
  std::string path;
  bool idleWriter;  // a writer holds the FIFO open and writes nothing
};

// Makes a FIFO at `fifoPath` and yields the three cases.
inline std::vector<BlockingFile> blockingFiles(const std::string& fifoPath) {
  unlink(fifoPath.c_str());
  mkfifo(fifoPath.c_str(), 0600);
  return {{"a FIFO with no writer", fifoPath, false},
          {"a FIFO whose writer is idle", fifoPath, true},
          {"/dev/zero", "/dev/zero", false}};
}

// Runs `load` on `file`; true when it failed within two seconds. `reason`
// gets what lastError() said on the thread that ran it.
inline bool refusedWithoutWaiting(const BlockingFile& file,
                                  const std::function<bool(const char*)>& load,
                                  std::string* reason) {
  // O_RDWR opens a FIFO without waiting for a reader (Linux).
  const int writer = file.idleWriter ? open(file.path.c_str(), O_RDWR) : -1;
  const std::string path = file.path;
  std::future<bool> result = std::async(std::launch::async, [&] {
    const bool loaded = load(path.c_str());
    *reason = lastError();
    return loaded;
  });
  bool refused = false;
  if (result.wait_for(std::chrono::seconds(2)) == std::future_status::ready) {
    refused = !result.get();
  } else {
    const int unblock = open(path.c_str(), O_WRONLY | O_NONBLOCK);
    if (unblock >= 0) close(unblock);
    if (writer >= 0) close(writer);
    result.wait();
    return false;
  }
  if (writer >= 0) close(writer);
  return refused;
}

}  // namespace brindle
