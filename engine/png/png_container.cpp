// The PNG container: signature, chunk walk with every CRC checked, chunk
// lookup and release of what a load took.
#include <cstdlib>
#include <cstring>
#include <libdeflate.h>

#include "engine/png/png_decoder.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

constexpr uint8_t kSignature[kPngSignatureLength] = {137, 80, 78, 71, 13, 10, 26, 10};

// Each byte is widened to 32 bits before its shift, as a first byte of 128 or more shifted by 24
// would not fit in an int.
uint32_t readBigEndian32(const uint8_t* p) {
  return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
         (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
}

// Makes room for one more chunk record; false when memory runs out.
bool growChunks(PngDecoder& decoder) {
  if (decoder.chunkCount < decoder.chunkCapacity) return true;
  // The room grows 16, 32, 64 and so on, so a long list is moved only a few times. A move leaves
  // references and pointers to earlier records stale.
  const int32_t capacity = decoder.chunkCapacity ? decoder.chunkCapacity * 2 : 16;
  // The result goes to a pointer of its own: when realloc fails, the old list is still valid and
  // stays in the decoder for releaseDecoder to free.
  void* grown = std::realloc(decoder.chunks, static_cast<size_t>(capacity) * sizeof(PngChunk));
  if (!grown) return false;
  decoder.chunks = static_cast<PngChunk*>(grown);
  decoder.chunkCapacity = capacity;
  return true;
}

}  // namespace

// Bytes other than ASCII letters become '?', so a damaged type cannot put control bytes into an
// error message.
void printableChunkType(const uint8_t* type, char name[5]) {
  for (int i = 0; i < 4; ++i) {
    const bool letter = (type[i] >= 'A' && type[i] <= 'Z') || (type[i] >= 'a' && type[i] <= 'z');
    name[i] = letter ? static_cast<char>(type[i]) : '?';
  }
  name[4] = '\0';
}

int32_t checkSignature(const uint8_t* bytes) {
  return std::memcmp(bytes, kSignature, kPngSignatureLength) != 0 ? 1 : 0;
}

int32_t readChunk(PngDecoder& decoder, PngChunk& chunk) {
  std::memset(&chunk, 0, sizeof chunk);
  // Positions are widened to 64 bits so that adding a chunk length near 2^32 cannot wrap and slip
  // past the bounds checks below.
  const uint64_t p = decoder.position;
  const uint64_t end = decoder.inputLength;
  if (p + kPngChunkHeadLength > end) {
    setLastError("PNG: the data ends inside a chunk's head at byte %llu",
                 static_cast<unsigned long long>(p));
    return 1;
  }
  const uint8_t* head = decoder.input + p;
  chunk.length = readBigEndian32(head);
  std::memcpy(chunk.type, head + 4, 4);
  // Points into the input, not to a copy, so the input has to outlive the chunk list.
  chunk.data = head + kPngChunkHeadLength;
  char name[5];
  if (p + kPngChunkFrameLength + chunk.length > end) {
    printableChunkType(chunk.type, name);
    setLastError("PNG: chunk %s at byte %llu (%u bytes) runs past the end of the data", name,
                 static_cast<unsigned long long>(p), chunk.length);
    return 1;
  }
  chunk.crc = readBigEndian32(chunk.data + chunk.length);
  // libdeflate's CRC-32 (carry-less multiplication) is the same function as
  // zlib's and over three times as fast on chunks of image data here.
  uint32_t crc = libdeflate_crc32(0, chunk.type, 4);
  // Continues from the type's CRC: the sum covers type and data, but not the length field.
  crc = libdeflate_crc32(crc, chunk.data, chunk.length);
  decoder.position = static_cast<uint32_t>(p + kPngChunkFrameLength + chunk.length);
  if (crc != chunk.crc) {
    printableChunkType(chunk.type, name);
    setLastError("PNG: bad CRC in chunk %s", name);
    return 1;
  }
  return 0;
}

int32_t walkChunks(PngDecoder& decoder) {
  while (decoder.position < decoder.inputLength) {
    if (!growChunks(decoder)) {
      setLastError("PNG: out of memory for the list of chunks");
      return 1;
    }
    // The record is filled in place and counted only on success, so findChunk never sees a chunk
    // that failed.
    if (readChunk(decoder, decoder.chunks[decoder.chunkCount]) != 0) return 1;
    ++decoder.chunkCount;
  }
  if (decoder.chunkCount < static_cast<int32_t>(kPngMinChunkCount)) {
    setLastError("PNG: only %d chunks (IHDR, IDAT and IEND at least)", decoder.chunkCount);
    return 1;
  }
  const uint8_t* last = decoder.chunks[decoder.chunkCount - 1].type;
  if (std::memcmp(last, "IEND", 4) != 0) {
    char name[5];
    printableChunkType(last, name);
    setLastError("PNG: the data does not end with IEND (the last chunk is %s)", name);
    return 1;
  }
  return 0;
}

// To go through several chunks of one type, pass the last index found plus one. A negative start
// counts as 0, and -1 means that none is left.
int32_t findChunk(const PngDecoder& decoder, const char* type, int32_t start) {
  for (int32_t i = start < 0 ? 0 : start; i < decoder.chunkCount; ++i) {
    if (std::memcmp(decoder.chunks[i].type, type, 4) == 0) return i;
  }
  return -1;
}

// The pointers are cleared along with the counts, so a second call frees nothing twice.
void releaseDecoder(PngDecoder& decoder) {
  std::free(decoder.chunks);
  decoder.chunks = nullptr;
  decoder.chunkCount = 0;
  decoder.chunkCapacity = 0;
  std::free(decoder.inflated);
  decoder.inflated = nullptr;
  decoder.inflatedSize = 0;
}

}  // namespace brindle
