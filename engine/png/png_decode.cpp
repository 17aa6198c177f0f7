// Decoding: the output block of each target, and the walk over the passes and
// rows of the decompressed data that unfilters and converts them.
#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/png/png_block_advice.h"
#include "engine/png/png_convert.h"
#include "engine/png/png_data_fault.h"
#include "engine/png/png_decode_rows.h"
#include "engine/png/png_decoder.h"
#include "engine/png/png_image_bands.h"
#include "engine/png/png_image_stream.h"
#include "engine/png/png_inflate.h"
#include "engine/png/png_unfilter.h"
#include "platform/last_error.h"
#include "platform/pixel_buffer.h"

namespace brindle {

namespace {

// The pixel-buffer pitch of a PNG output: width * 4 rounded up to 32 bytes.
uint64_t outputPitch(uint32_t width) {
  return (static_cast<uint64_t>(width) * 4 + kPixelBufferPitchAlign - 1) /
         kPixelBufferPitchAlign * kPixelBufferPitchAlign;
}

const PngPass& passOf(const PngDecoder& d, int32_t pass) {
  return d.interlaceMethod == 1 ? kAdam7Passes[pass - 1] : kSinglePass;
}

int32_t passCount(const PngDecoder& d) { return d.interlaceMethod == 1 ? 7 : 1; }

// Bytes of the output header of target 1 or 2, and their row pitch.
size_t headerBytes(int32_t target) { return target == 1 ? 4 : sizeof(PixelBuffer); }
uint64_t rowPitch(const PngDecoder& d, int32_t target) {
  const uint32_t width = static_cast<uint32_t>(d.width);
  return target == 1 ? static_cast<uint64_t>(width) * 4 : outputPitch(width);
}

// For a non-interlaced image of target 1 or 2 the rows are inflated into the
// output block itself, from this offset on: every output row y then ends
// before inflated row y begins, so converting a row never overwrites a byte
// still to be read, and no second image-sized block is touched.
uint64_t inPlaceDataOffset(const PngDecoder& d, int32_t target) {
  const uint64_t pitch = rowPitch(d, target);
  const uint64_t rowBytes = passRowBytes(d, 1);
  const uint64_t rows = static_cast<uint32_t>(d.height);
  return headerBytes(target) + (pitch >= rowBytes ? pitch + (rows - 1) * (pitch - rowBytes) : pitch);
}

// How decodePng gets its rows on the whole-data path.
struct WholePlan {
  bool banded;        // inflated band by band into a small window
  bool inPlace;       // rows inflated into the output block at `dataOffset`
  uint64_t dataOffset;
  uint64_t blockBytes;  // the output block as allocated
};

// Below this a block that holds the inflated data (the output block grown
// to hold them too, or a scratch block) is usually one glibc hands out again
// from its heap with its pages in place. Larger blocks are more and more
// often mapped afresh (every one above 32 MiB, smaller ones as glibc's
// threshold moves), and faulting in what only the inflated data needs costs
// more than inflating in bands and copying each row out (bench_png: 1080p
// decodes 3-12% faster in place, 4K interlaced as fast in bands in half the
// memory).
constexpr uint64_t kLargeBlockBytes = uint64_t{16} << 20;

// Where the inflated rows need the output block to grow by no more than
// this share of it (8-bit rows of 3 or 4 bytes a pixel, palette and grey),
// the block faults in no page that decoding in bands would not, so the rows
// are inflated in place at any size (4K palette and grey 10-17% faster than
// in bands). The sliver is then kept rather than given back: shrinking a
// mapped block changes its size, and glibc, which sets its mapping threshold
// from the last mapped block freed, would map every next one afresh.
constexpr uint64_t kSliverShare = 256;

bool isSliver(uint64_t extraBytes, uint64_t outputBytes) {
  return extraBytes <= outputBytes / kSliverShare;
}

// Large output blocks are taken in whole steps of this size. glibc hands a
// freed block to a later request only when it is at least as large, so
// blocks that differ by a sliver (one image in place, the next of the same
// size in bands) would each grow the heap anew and fault in fresh pages;
// rounded up, images of one size reuse one another's blocks.
constexpr uint64_t kLargeBlockStep = uint64_t{64} << 10;

uint64_t blockCapacity(const WholePlan& plan, uint64_t outputBytes) {
  const uint64_t needed = std::max(plan.inPlace ? plan.blockBytes : 0, outputBytes);
  if (needed < kLargeBlockBytes) return needed;
  return (needed + kLargeBlockStep - 1) / kLargeBlockStep * kLargeBlockStep;
}

// Rows in file order are inflated into the output block itself (grown by
// what the inflated rows need beyond it, and shrunk back after unless that
// is a sliver), and interlaced data, which is walked across all seven passes
// at once, into a scratch block, while that block stays below
// kLargeBlockBytes or grows the output by a sliver; else band by band. The
// memory taken is at most the output plus the inflated data.
WholePlan planWhole(const PngDecoder& d, int32_t target, uint64_t outputBytes) {
  WholePlan plan{};
  if (d.interlaceMethod != 0) {
    plan.banded = d.expectedSize >= kLargeBlockBytes;
    return plan;
  }
  if (target == 1 || target == 2) {
    plan.dataOffset = inPlaceDataOffset(d, target);
    plan.blockBytes = std::max<uint64_t>(outputBytes, plan.dataOffset + d.expectedSize);
    plan.inPlace = plan.blockBytes < kLargeBlockBytes ||
                   isSliver(plan.blockBytes - outputBytes, outputBytes);
  }
  plan.banded = !plan.inPlace;
  return plan;
}

}  // namespace

uint64_t outputSize(const PngDecoder& d, int32_t target) {
  const uint64_t width = static_cast<uint32_t>(d.width);
  const uint64_t height = static_cast<uint32_t>(d.height);
  // Below 2^31 each, so no product here can wrap.
  if (width == 0 || height == 0 || width > kPngMaxBlockSize || height > kPngMaxBlockSize) {
    return 0;
  }
  uint64_t size;
  switch (target) {
    case 1:
      // The short header cannot describe anything larger.
      if (d.width > kPngShortHeaderMaxWidth || d.height > kPngShortHeaderMaxHeight) return 0;
      size = 4 + width * height * 4;
      break;
    case 2: size = sizeof(PixelBuffer) + outputPitch(static_cast<uint32_t>(width)) * height; break;
    case 3: size = width * height * 4; break;
    default: return 0;
  }
  return size > kPngMaxBlockSize ? 0 : size;
}

uint8_t* allocateOutput(const PngDecoder& d, int32_t target, uint64_t capacity) {
  uint64_t size = outputSize(d, target);
  if (size == 0) return nullptr;
  if (capacity > size) size = capacity;
  const uint64_t width = static_cast<uint32_t>(d.width);
  const uint64_t height = static_cast<uint32_t>(d.height);
  // Every pixel is written by decoding and the row padding is cleared with
  // it (clearRowPadding), so only the header is written here.
  uint8_t* output = static_cast<uint8_t*>(std::malloc(static_cast<size_t>(size)));
  if (!output) return nullptr;
  adviseLargeBlock(output, static_cast<size_t>(size));
  if (target == 1) {
    const uint16_t head[2] = {static_cast<uint16_t>(width * 8 + 4), static_cast<uint16_t>(height)};
    output[0] = static_cast<uint8_t>(head[0]);
    output[1] = static_cast<uint8_t>(head[0] >> 8);
    output[2] = static_cast<uint8_t>(head[1]);
    output[3] = static_cast<uint8_t>(head[1] >> 8);
  } else if (target == 2) {
    PixelBuffer header;
    std::memset(&header, 0, sizeof header);
    header.type = kPixelBufferType;
    header.bytesPerPixel = 4;
    header.width = d.width;
    header.height = d.height;
    header.pitch = static_cast<int32_t>(outputPitch(static_cast<uint32_t>(width)));
    std::memcpy(output, &header, sizeof header);
  }
  return output;
}

uint8_t* outputRow(uint8_t* output, int32_t target, const PngDecoder& d, uint32_t y) {
  const size_t width = static_cast<uint32_t>(d.width);
  switch (target) {
    case 1: return output + 4 + y * width * 4;
    case 2: return output + sizeof(PixelBuffer) + y * outputPitch(static_cast<uint32_t>(d.width));
    default: return output + (static_cast<uint32_t>(d.height) - 1 - y) * width * 4;
  }
}

void clearRowPadding(uint8_t* output, int32_t target, const PngDecoder& d, uint32_t y) {
  if (target != 2) return;
  const size_t used = static_cast<size_t>(static_cast<uint32_t>(d.width)) * 4;
  const size_t pitch = static_cast<size_t>(outputPitch(static_cast<uint32_t>(d.width)));
  // Rows are cleared as they are written, so a large block is touched only
  // as far as decoding gets.
  if (pitch > used) std::memset(outputRow(output, target, d, y) + used, 0, pitch - used);
}

void* decodePng(PngDecoder& decoder, int32_t target) {
  if (!decoder.ready) return nullptr;
  RowConverter converter;
  const UnfilterRow* unfilter = unfilterRowsForStride(decoder.pixelStride);
  if (!chooseRowConverter(decoder, target, converter) || !unfilter) {
    setLastError("PNG: unknown target layout %d", target);
    return nullptr;
  }
  const uint64_t outputBytes = outputSize(decoder, target);
  if (outputBytes == 0) {
    setLastError("PNG: %ux%u is too large for target layout %d",
                 static_cast<uint32_t>(decoder.width), static_cast<uint32_t>(decoder.height),
                 target);
    return nullptr;
  }
  const bool interlaced = decoder.interlaceMethod == 1;
  const bool whole = decoder.imageDataPath == kPngDataWhole;
  const WholePlan plan = whole ? planWhole(decoder, target, outputBytes) : WholePlan{};
  const bool banded = decoder.imageDataPath == kPngDataBanded || plan.banded;
  uint8_t* output = allocateOutput(decoder, target, blockCapacity(plan, outputBytes));
  if (!output) {
    setLastError("PNG: out of memory for %ux%u pixels", static_cast<uint32_t>(decoder.width),
                 static_cast<uint32_t>(decoder.height));
    return nullptr;
  }

  // The first row of a pass reads a row of zeros above it; interlaced passes
  // convert into a scratch row before spreading their pixels out.
  size_t longestRow = 0;
  for (int32_t pass = 1; pass <= passCount(decoder); ++pass) {
    const size_t bytes = static_cast<size_t>(passRowBytes(decoder, pass));
    if (bytes > longestRow) longestRow = bytes;
  }
  // Banded rows are unfiltered in copies, as the bands' bytes must stay as
  // inflated: two rows at a time (so that two Average rows go together),
  // in two places taken in turn.
  const size_t scratchRow = interlaced ? static_cast<size_t>(decoder.width) * 4 : 0;
  const size_t copies = banded ? 4 * longestRow : 0;
  uint8_t* rowMemory = static_cast<uint8_t*>(std::calloc(longestRow + scratchRow + copies, 1));
  if (!rowMemory) {
    setLastError("PNG: out of memory for rows of %zu bytes", longestRow);
    std::free(output);
    return nullptr;
  }
  uint8_t* zeros = rowMemory;
  uint8_t* scratch = rowMemory + longestRow;
  uint8_t* rowCopies[2] = {scratch + scratchRow, scratch + scratchRow + 2 * longestRow};

  // Rows come from the block readPng decompressed, from one inflated here
  // (into the output block or a scratch block), from the bands, or straight
  // from zlib's stream.
  uint8_t* data = decoder.inflated;
  uint8_t* inflated = nullptr;
  const bool streaming = decoder.imageDataPath == kPngDataStreamed;
  bool failed = false;
  // Set when the image data would not inflate, so that its reason is found.
  bool dataFailed = false;
  if (whole && !banded) {
    if (plan.inPlace) {
      data = output + plan.dataOffset;
    } else {
      data = inflated = static_cast<uint8_t*>(std::malloc(decoder.expectedSize));
    }
    if (!data) setLastError("PNG: out of memory for %u bytes of image data", decoder.expectedSize);
    failed = !data;
    dataFailed = data && inflateImageChunks(decoder, data, decoder.expectedSize) != 0;
  }
  ImageDataStream stream;
  if (streaming && !stream.open(decoder, longestRow)) dataFailed = true;
  ImageDataBands bands;
  const size_t bandBytes = decoder.bandBytes ? decoder.bandBytes : kDefaultImageBandBytes;
  if (banded && !failed && !dataFailed && !bands.open(decoder, longestRow, bandBytes)) {
    dataFailed = true;
  }
  failed = failed || dataFailed;
  const RowSink sink{decoder, target, output, converter, unfilter,
                     averageTwoRowsForStride(decoder.pixelStride), scratch};
  // Interlaced data held whole is walked in bands of rows across the passes;
  // a stream or the inflation bands give rows only in file order.
  const bool acrossPasses = interlaced && !streaming && !banded;
  if (acrossPasses && !failed) failed = !decodeInterlacedBands(sink, data, zeros);
  for (int32_t pass = 1; !acrossPasses && !failed && pass <= passCount(decoder); ++pass) {
    const PngPass& p = passOf(decoder, pass);
    const size_t rowBytes = static_cast<size_t>(passRowBytes(decoder, pass));
    const uint64_t rows = passRowCount(decoder, pass);
    const uint32_t pixels = passPixels(decoder, p);
    uint32_t y = static_cast<uint32_t>(p.startRow);
    // In bands: the copy the last rows went to, and its last row. Two rows
    // are copied only after an Average row (images mostly keep to one
    // filter), as copies of two rows fill more of the first-level cache.
    int turn = 0;
    const uint8_t* lastCopied = zeros;
    bool lastAverage = false;
    for (uint64_t r = 0; r < rows;) {
      uint8_t* filtered = data;
      const uint32_t taken = rows - r >= 2 && (!banded || lastAverage) ? 2 : 1;
      if (streaming) {
        filtered = stream.next(rowBytes, r ? rowBytes : 0);
      } else if (banded) {
        const uint8_t* inflatedRows = bands.next(taken * rowBytes);
        filtered = inflatedRows ? rowCopies[turn] : nullptr;
        if (filtered) std::memcpy(filtered, inflatedRows, taken * rowBytes);
      }
      if (!filtered) {
        failed = dataFailed = true;
        break;
      }
      // The previous row of the same pass lies just before this one, or at
      // the end of the other copy. Rows held whole or copied two at a time
      // lie one after another, so the next may be decoded with this one.
      const uint8_t* previous = banded ? lastCopied : filtered - rowBytes;
      const uint8_t* above = r ? previous + 1 : zeros + 1;
      const bool nextFollows = !streaming && taken == 2;
      uint32_t done = decodeRowOrPair(sink, p, pixels, filtered, above, rowBytes, y, nextFollows);
      // A second copied row that did not go with the first goes alone.
      if (done == 1 && banded && taken == 2) {
        const uint32_t y2 = y + static_cast<uint32_t>(p.rowStep);
        done = decodeRow(sink, p, pixels, filtered + rowBytes, filtered + 1, rowBytes, y2) ? 2 : 0;
      }
      if (done == 0) {
        failed = true;
        break;
      }
      if (banded) {
        lastCopied = filtered + (taken - 1) * rowBytes;
        lastAverage = lastCopied[0] == 3;
        turn ^= 1;
      } else if (!streaming) {
        data += done * rowBytes;
      }
      r += done;
      y += done * static_cast<uint32_t>(p.rowStep);
    }
  }
  if (streaming && !failed && !stream.finish()) failed = dataFailed = true;
  if (banded && !failed && !bands.finish()) failed = dataFailed = true;
  std::free(inflated);
  std::free(rowMemory);
  if (dataFailed) describeImageDataFault(decoder);
  if (failed) {
    std::free(output);
    return nullptr;
  }
  // An output block that also held the inflated rows gives back its tail
  // but a sliver; shrinking keeps the block where it is.
  if (plan.inPlace && !isSliver(plan.blockBytes - outputBytes, outputBytes)) {
    if (void* shrunk = std::realloc(output, static_cast<size_t>(outputBytes))) {
      output = static_cast<uint8_t*>(shrunk);
    }
  }
  return output;
}

void* decodePngReference(PngDecoder& decoder, int32_t target) {
  if (!decoder.ready || !decoder.inflated) return nullptr;
  const PixelStore store = pixelStoreFor(target);
  if (!store) return nullptr;
  uint8_t* output = allocateOutput(decoder, target);
  if (!output) return nullptr;
  uint8_t* data = decoder.inflated;
  for (int32_t pass = 1; pass <= passCount(decoder); ++pass) {
    const PngPass& p = passOf(decoder, pass);
    const uint32_t rowBytes = static_cast<uint32_t>(passRowBytes(decoder, pass));
    const uint64_t rows = passRowCount(decoder, pass);
    int32_t y = p.startRow;
    for (uint32_t r = 0; r < rows; ++r, y += p.rowStep) {
      const int32_t filterType = *data++;
      clearRowPadding(output, target, decoder, static_cast<uint32_t>(y));
      int32_t x = p.startColumn;
      for (uint32_t c = 0; c + 1 < rowBytes; ++c, ++data) {
        if (unfilterByte(data, filterType, c, r, rowBytes, decoder.pixelStride) != 0) {
          std::free(output);
          return nullptr;
        }
        if ((c + 1) % static_cast<uint32_t>(decoder.pixelStride) == 0) {
          convertPixel(decoder, output, data, store, x, y, p.columnStep);
        }
      }
    }
  }
  return output;
}

}  // namespace brindle
