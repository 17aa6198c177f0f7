// Opening a file the program reads whole: only a regular file will do. A
// pipe, a device or a folder given as the name could block the open or the
// reads forever, or feed endless bytes; none of them has a size to trust.
#pragma once

namespace brindle {

// Opens `path` for reading without blocking and returns its descriptor (close
// it with close()) when it is a regular file; else -1, with the reason in
// lastError(). Reads from it block as usual: a regular file never waits.
int openRegularFile(const char* path);

}  // namespace brindle
