// A game's saved data: high scores, settings, progress. Files live in the
// game's own folder under the user's data folder ($XDG_DATA_HOME, else
// ~/.local/share), are written whole or not at all, and are read only when
// they are regular files no larger than the caller allows.
//
// A data file's name is one plain file name ("scores", "settings.txt"): no
// folders, nothing starting with a dot, so no name can reach outside the
// game's folder or touch the writer's temporaries.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/truth.h"

namespace brindle {

// The game's data folder, "<data folder>/<gameName>", created (mode 0700,
// with any missing parents) on first use, and from now on the folder the
// data files below are read from and written to. `gameName` is a plain name
// as data file names are. Empty, with a reason in lastError(), when there is
// no data folder or it cannot be made; no folder is chosen then.
std::string gameDataFolder(const char* gameName);

// Writes `size` bytes as the data file `name` in the game's folder, whole or
// not at all (a replaced file keeps its mode). False, with a reason in
// lastError(), when no game folder was chosen, the name is not plain, or the
// write fails; an old file is then left as it was.
Truth writeDataFile(const char* name, const uint8_t* bytes, size_t size);

// Whether the game's folder holds something called `name` (a first run has
// no saved files: that is no failure).
Truth dataFileExists(const char* name);

// Reads the data file `name` of the game's folder into `bytes`. False, with a
// reason in lastError() and `bytes` empty, when it is missing, is not a
// regular file (a FIFO or a device is refused without waiting on it), or
// holds more than `maxSize` bytes.
Truth readDataFile(const char* name, std::vector<uint8_t>& bytes, size_t maxSize);

}  // namespace brindle
