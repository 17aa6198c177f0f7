// The records a PNG load works on and its steps, in the order a load runs them:
// file reading, signature, chunk walk, header, image data, palette,
// transparency, then decoding into the target layout.
#pragma once

#include <cstddef>
#include <cstdint>

namespace brindle {

// Every size the reader computes must fit in a signed 32-bit count.
constexpr uint64_t kPngMaxBlockSize = 0x7FFFFFFFu;
// The shortest memory block that is examined at all.
constexpr int32_t kPngMinInputLength = 49;
constexpr uint32_t kPngSignatureLength = 8;
// Chunk framing: 4-byte length, 4-byte type before the data; 4-byte CRC after.
constexpr uint32_t kPngChunkHeadLength = 8;
constexpr uint32_t kPngChunkFrameLength = 12;
constexpr uint32_t kPngHeaderLength = 13;
constexpr uint32_t kPngMinChunkCount = 3;
constexpr int32_t kPngMaxPaletteEntries = 256;
// Deflate expands at most about 1032:1; a header asking for more data than its
// compressed bytes could ever give is refused before anything big is taken.
constexpr uint64_t kPngMaxInflateRatio = 1040;
constexpr uint64_t kPngInflateSlack = 1024;
// Target 1 keeps the width in 13 bits and the height in 16.
constexpr int32_t kPngShortHeaderMaxWidth = 8191;
constexpr int32_t kPngShortHeaderMaxHeight = 65535;
constexpr uint32_t kPixelBufferPitchAlign = 32;

// One chunk of the input; `data` points into the input, never copied.
struct PngChunk {
  uint32_t length;
  uint8_t type[4];
  const uint8_t* data;
  uint32_t crc;
};

// Everything one load call reads and builds; zeroed at the start of the call.
struct PngDecoder {
  int32_t width;
  int32_t height;
  uint8_t bitDepth;
  uint8_t colourType;
  uint8_t compressionMethod;
  uint8_t filterMethod;
  uint8_t interlaceMethod;
  uint8_t palette[256][3];
  int32_t paletteCount;
  uint8_t* inflated;
  uint32_t inflatedSize;
  int32_t hasTransparency;
  uint8_t alphaTable[256];
  uint16_t keyGrey, keyRed, keyGreen, keyBlue;
  const uint8_t* input;
  uint32_t inputLength;
  uint32_t position;
  int32_t pixelStride;
  PngChunk* chunks;        // all chunks in file order
  int32_t chunkCount;
  int32_t chunkCapacity;   // slots allocated in `chunks`
  int32_t ready;
  // How the image data reaches decoding (PngDataPath); every path gives the
  // same result.
  int32_t imageDataPath;
  uint32_t expectedSize;   // decompressed size, once known
  uint32_t bandBytes;      // what each band inflates; 0: the default
};

// kPngDataJoined: readPng joins the image data and decompresses it with
// zlib's uncompress, the plain rule and the reference the others are held to.
// The others leave the data in the chunks for decodePng: kPngDataWhole
// inflates it with the reader's own inflater (what loads use), in one go, or
// band by band where the block to hold it whole would be large;
// kPngDataStreamed inflates it with zlib row by row into a small window;
// kPngDataBanded always band by band.
enum PngDataPath : int32_t {
  kPngDataJoined = 0,
  kPngDataWhole = 1,
  kPngDataStreamed = 2,
  kPngDataBanded = 3
};

// One Adam7 pass: starting column and row, column and row steps.
struct PngPass {
  int32_t startColumn, startRow, columnStep, rowStep;
};
extern const PngPass kAdam7Passes[7];
// The pass covering a whole image that is not interlaced.
extern const PngPass kSinglePass;

// --- file and container ---------------------------------------------------
// The whole of a regular file in one new block (size in *outSize), or null.
uint8_t* readWholeFile(const char* path, uint32_t* outSize);
// The same for a file that starts with the PNG signature; any other file is
// refused after its first 8 bytes, without reading the rest.
uint8_t* readPngFileBytes(const char* path, uint32_t* outSize);
// 0 when the 8 bytes are the PNG signature.
int32_t checkSignature(const uint8_t* bytes);
// Reads every chunk from `position` to the end; 0 on success.
int32_t walkChunks(PngDecoder& decoder);
// Reads and CRC-checks the chunk at `position` into `chunk`; 0 on success.
int32_t readChunk(PngDecoder& decoder, PngChunk& chunk);
// The chunk type as text for a reason: letters kept, any other byte as '?'.
void printableChunkType(const uint8_t* type, char name[5]);
// Index of the first chunk of `type` at or after `start`, or -1.
int32_t findChunk(const PngDecoder& decoder, const char* type, int32_t start);
// Frees everything a load took except the input.
void releaseDecoder(PngDecoder& decoder);

// --- reading sequence -------------------------------------------------------
// Runs every reading step in order; sets `ready` when all succeed.
void readPng(PngDecoder& decoder);
// Reads IHDR (chunk 0, 13 bytes) into the decoder; 0 on success.
int32_t readHeader(PngDecoder& decoder);
// -1 when the header's depth, colour type and methods are acceptable, else 0.
int32_t validateHeader(const PngDecoder& decoder);
// Joins all IDAT data in file order into `inflated` (on the other data paths
// only totals it in `inflatedSize`); 0 on success.
int32_t collectImageData(PngDecoder& decoder);
// Replaces the joined data by its decompression of exactly the expected size
// (on the other data paths only checks that size); 0 on success.
int32_t inflateImageData(PngDecoder& decoder);
// Bytes per complete pixel (1 below 8 bits).
int32_t computePixelStride(const PngDecoder& decoder);
// Reads the first PLTE (colour type 3 only); 0 on success.
int32_t readPalette(PngDecoder& decoder);
// Reads the first tRNS, if any; 0 on success.
int32_t readTransparency(PngDecoder& decoder);
// Bytes of one filtered row of `pass` (1..7, ignored without interlace),
// filter byte included; 0 for a pass without pixels.
uint64_t passRowBytes(const PngDecoder& decoder, int32_t pass);
// Rows in `pass` (all rows without interlace); 0 for an empty pass.
uint64_t passRowCount(const PngDecoder& decoder, int32_t pass);
// Size the decompressed data must have.
uint64_t expectedDataSize(const PngDecoder& decoder);

// --- decoding -------------------------------------------------------------
// The output block of `target` with every pixel written, or null. Consumes
// (unfilters in place) the decompressed data.
void* decodePng(PngDecoder& decoder, int32_t target);
// The same result computed byte by byte and pixel by pixel through
// unfilterByte and convertPixel, from the decompressed block (not streamed);
// the rule the fast path is held to.
void* decodePngReference(PngDecoder& decoder, int32_t target);
// Bytes of the output block of `target`, or 0 when the target is unknown or
// the size does not fit.
uint64_t outputSize(const PngDecoder& decoder, int32_t target);
// An output block of `target` with its header written, or null when the
// target is unknown or its size does not fit; `capacity` bytes are taken
// when that is more than the output needs.
uint8_t* allocateOutput(const PngDecoder& decoder, int32_t target, uint64_t capacity = 0);
// Start of output row y of `target` in its output block, pixel 0.
uint8_t* outputRow(uint8_t* output, int32_t target, const PngDecoder& decoder, uint32_t y);
// Zeroes the padding after output row y (target 2 only).
void clearRowPadding(uint8_t* output, int32_t target, const PngDecoder& decoder, uint32_t y);

}  // namespace brindle
