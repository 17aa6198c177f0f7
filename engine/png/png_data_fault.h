// Naming what is wrong with image data that failed to inflate: worked out
// again, only after a failure, so that no load pays for it.
#pragma once

#include "engine/png/png_decoder.h"

namespace brindle {

// Inflates the load's IDAT data once more with zlib, into a small window
// whose bytes are dropped, and sets lastError() to what stops it: a damaged
// or truncated stream, a wrong checksum, more or fewer bytes than the header
// implies. Takes a few dozen kilobytes and the time of one inflation.
void describeImageDataFault(const PngDecoder& decoder);

}  // namespace brindle
