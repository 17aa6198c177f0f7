// The program's entry: Brindle Breakout in a window. The pictures and sounds
// are found beside the installed program, else in the source folder it was
// built from. Ends with status 0 after a quit, 1 when the window or the
// pictures cannot be had.
#include <climits>
#include <cstdlib>
#include <string>

#include <unistd.h>

#include "games/breakout/breakout.h"
#include "platform/sdl/sdl_backend.h"

namespace {

std::string programPath(const char* argv0) {
  char path[PATH_MAX];
  const ssize_t length = readlink("/proc/self/exe", path, sizeof path - 1);
  if (length <= 0) return argv0 ? argv0 : "";
  path[length] = 0;
  return path;
}

}  // namespace

int main(int, char** argv) {
  brindle::breakout::BreakoutOptions options;
  options.dataDir =
      brindle::breakout::findDataDir(programPath(argv[0]), BRINDLE_BREAKOUT_SOURCE_DATA);
  // BRINDLE_BREAKOUT_REDRAWS=1: say at the end how much of the screen play redrew.
  const char* report = std::getenv("BRINDLE_BREAKOUT_REDRAWS");
  if (report && report[0] == '1') options.reportRedraws = brindle::kTrue;
  brindle::SdlBackend window;
  brindle::installBackend(&window);
  const int status = brindle::breakout::breakoutMain(options);
  brindle::installBackend(nullptr);
  return status;
}
