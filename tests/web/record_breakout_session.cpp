// Records Brindle Breakout's scripted session (tests/breakout/breakout_session.h)
// on the headless backend into FILE, for the browser test that replays it in
// a page; it starts from no saved data, as the page does.
#include <cstdio>

#include "tests/breakout/breakout_session.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: record_breakout_session FILE\n");
    return 2;
  }
  const int status = brindle::breakout_test::recordSession(argv[1]);
  if (status != 0) std::fprintf(stderr, "record_breakout_session: failed (%d)\n", status);
  return status;
}
