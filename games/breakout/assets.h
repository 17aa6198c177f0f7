// Loading the game's pictures from its data folder.
#pragma once

#include <string>

#include "games/breakout/breakout.h"

namespace brindle::breakout {

// Loads every picture from `dataDir`/images. Yields the first file that
// could not be read, or an empty text when all were.
std::string loadPictures(Pictures& pictures, const std::string& dataDir);

}  // namespace brindle::breakout
