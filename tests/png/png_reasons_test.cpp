// The reasons a failed load leaves in lastError(): a table of broken inputs,
// each refused as before (null, on every way of holding the image data) and
// named for its own fault; and files that cannot be read.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "platform/last_error.h"
#include "tests/png/png_test_support.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace {

using namespace pngtest;

// The expected reasons spell these sizes out, as in "4x3" or "0x3", so a change here must be
// carried into those texts. One RGB row takes a filter byte and 4 * 3 samples, 13 bytes, and the
// picture 3 * 13 = 39.
constexpr uint32_t kWidth = 4, kHeight = 3;

// Rows of a 4 x 3 RGB picture, filter type 0, every byte different.
Bytes rgbRows() {
  Bytes samples;
  // There are 36 samples and the last is 35 * 7 = 245, so no value wraps at 256 and repeats an
  // earlier one.
  for (uint32_t i = 0; i < kWidth * kHeight * 3; ++i)
    samples.push_back(static_cast<uint8_t>(i * 7));
  return unfilteredRows(samples, kWidth * 3);
}

// The defaults describe the sound 4 x 3 RGB picture, so a case passes arguments only up to the
// field it breaks. Interlace comes before compression and filter here, while the chunk itself
// stores it last.
Bytes ihdr(uint32_t width = kWidth, uint32_t height = kHeight, uint8_t depth = 8,
           uint8_t colourType = 2, uint8_t interlace = 0, uint8_t compression = 0,
           uint8_t filter = 0) {
  return chunk("IHDR",
               headerData(width, height, depth, colourType, interlace, compression, filter));
}

// The chunk is framed with a CRC that fits whatever bytes it gets, so a damaged stream is refused
// for its zlib fault and not for the chunk around it.
Bytes idat(const Bytes& zlib) { return chunk("IDAT", zlib); }
Bytes iend() { return chunk("IEND", {}); }
Bytes text() { return chunk("tEXt", Bytes{'k', 0, 'v'}); }

// A zlib stream of `raw` whose last Adler-32 byte is spoiled.
Bytes badChecksum(const Bytes& raw) {
  Bytes z = compress(raw);
  // Flipping a bit of the checksum leaves the compressed data intact: all the rows still come out,
  // and only the final comparison can fail.
  z.back() ^= 1;
  return z;
}

// The target stands last so that cases about the file itself can leave it out.
struct ReasonCase {
  std::string name;
  Bytes png;
  std::string reason;  // the whole reason, or its start when it ends in "..."
  int32_t target = kPngPixelBuffer;
};

// Faults go into copies or freshly built chunks. `rows` and `good` must stay whole, because later
// cases build on them.
std::vector<ReasonCase> reasonCases() {
  const Bytes rows = rgbRows();
  const Bytes good = file({ihdr(), idat(compress(rows)), iend()});
  std::vector<ReasonCase> cases;
  // One byte cannot hold a chunk's eight-byte head of length and type. The reason gives the offset
  // where that head starts, which is the old size of the file.
  Bytes extraByte = good;
  extraByte.push_back(0);
  cases.push_back(
      {"a byte after IEND", extraByte,
       "PNG: the data ends inside a chunk's head at byte " + std::to_string(good.size())});
  Bytes cut = good;
  // IEND is 12 bytes long, so this removes half of its CRC and leaves its length and type
  // readable.
  cut.resize(cut.size() - 2);
  cases.push_back({"IEND cut short", cut, "PNG: chunk IEND at byte ..."});
  Bytes badSignature = good;
  badSignature[1] = 'Q';
  cases.push_back({"signature", badSignature, "PNG: no PNG signature (not a PNG)"});
  cases.push_back(
      {"CRC of IHDR",
       file({chunk("IHDR", headerData(kWidth, kHeight, 8, 2), 1), idat(compress(rows)), iend()}),
       "PNG: bad CRC in chunk IHDR"});
  // A text chunk adds nothing to the pixels, yet its CRC counts as much as that of any other
  // chunk.
  cases.push_back(
      {"CRC of a text chunk",
       file({ihdr(), chunk("tEXt", Bytes{'k', 0, 'v'}, 4), idat(compress(rows)), iend()}),
       "PNG: bad CRC in chunk tEXt"});
  // The 40 bytes in IEND keep the file long enough to reach the chunk count: 8 + 25 + 52 = 85
  // bytes. With an empty IEND it would have 45 and be refused as too short.
  cases.push_back({"two chunks", file({ihdr(), chunk("IEND", Bytes(40, 0))}),
                   "PNG: only 2 chunks (IHDR, IDAT and IEND at least)"});
  // Three chunks satisfy the minimum count, so the missing IEND is what gets reported.
  cases.push_back({"no IEND at the end", file({ihdr(), idat(compress(rows)), text()}),
                   "PNG: the data does not end with IEND (the last chunk is tEXt)"});
  cases.push_back({"IHDR not first", file({text(), ihdr(), idat(compress(rows)), iend()}),
                   "PNG: the first chunk is tEXt, not IHDR"});
  cases.push_back({"IHDR of 12 bytes",
                   file({chunk("IHDR", Bytes(12, 1)), idat(compress(rows)), iend()}),
                   "PNG: IHDR holds 12 bytes, not 13"});
  cases.push_back(
      {"zero width", file({ihdr(0), idat(compress(rows)), iend()}), "PNG: the image is 0x3"});
  cases.push_back({"colour type 5",
                   file({ihdr(kWidth, kHeight, 8, 5), idat(compress(rows)), iend()}),
                   "PNG: unknown colour type 5"});
  // Depth 4 is valid for grey and palette images; it is the pair with colour type 2 that is
  // refused.
  cases.push_back({"RGB at 4 bits",
                   file({ihdr(kWidth, kHeight, 4, 2), idat(compress(rows)), iend()}),
                   "PNG: bit depth 4 is not allowed for colour type 2"});
  cases.push_back({"compression 1",
                   file({ihdr(kWidth, kHeight, 8, 2, 0, 1), idat(compress(rows)), iend()}),
                   "PNG: unknown compression method 1"});
  cases.push_back({"filter method 1",
                   file({ihdr(kWidth, kHeight, 8, 2, 0, 0, 1), idat(compress(rows)), iend()}),
                   "PNG: unknown filter method 1"});
  cases.push_back({"interlace 2",
                   file({ihdr(kWidth, kHeight, 8, 2, 2), idat(compress(rows)), iend()}),
                   "PNG: unknown interlace method 2"});
  // 2^31 is the first width that no longer fits a signed 32-bit integer, and the reason must still
  // print it as a positive number.
  cases.push_back({"width 2^31", file({ihdr(0x80000000u), idat(compress(rows)), iend()}),
                   "PNG: 2147483648x3 is too large"});
  cases.push_back({"no IDAT", file({ihdr(), text(), iend()}), "PNG: no IDAT data"});
  // The size is 60000 * (60000 * 3 + 1) = 10800060000 bytes, which no longer fits in 32 bits.
  cases.push_back({"far more pixels than data",
                   file({ihdr(60000, 60000), idat(compress(rows)), iend()}),
                   "PNG: 60000x60000 needs 10800060000 bytes of image data, too many to hold"});
  // 4000 * 12001 = 48004000 bytes could be held, but deflate expands by about 1032 to 1 at best,
  // so this short stream cannot produce them.
  cases.push_back({"more pixels than the data could give",
                   file({ihdr(4000, 4000), idat(compress(rows)), iend()}),
                   "PNG: 4000x4000 needs 48004000 bytes of image data, more than its IDAT data "
                   "could give"});
  Bytes truncated = compress(rows);
  truncated.resize(truncated.size() / 2);
  cases.push_back(
      {"stream cut", file({ihdr(), idat(truncated), iend()}), "PNG: IDAT data ends early ..."});
  // This is the same half stream split after its fourth byte. The end of the first chunk must not
  // count as the end of the data, and the reason stays that of the unsplit case.
  cases.push_back({"stream cut between two IDAT chunks",
                   file({ihdr(), idat(Bytes(truncated.begin(), truncated.begin() + 4)),
                         idat(Bytes(truncated.begin() + 4, truncated.end())), iend()}),
                   "PNG: IDAT data ends early ..."});
  cases.push_back({"Adler-32", file({ihdr(), idat(badChecksum(rows)), iend()}),
                   "PNG: bad Adler-32 checksum at the end of the IDAT data"});
  Bytes badHeader = compress(rows);
  // The two zlib header bytes, read as one 16-bit number, must be a multiple of 31. Changing the
  // lowest bit shifts that number by one and breaks the rule.
  badHeader[1] ^= 1;
  cases.push_back({"zlib header", file({ihdr(), idat(badHeader), iend()}),
                   "PNG: IDAT data is damaged (zlib: incorrect header check)"});
  Bytes longer = rows;
  // Thirteen more bytes are one whole row, so the stream inflates to 52 bytes where 39 are needed.
  longer.insert(longer.end(), rows.begin(), rows.begin() + 13);
  cases.push_back({"a row too many", file({ihdr(), idat(compress(longer)), iend()}),
                   "PNG: IDAT data holds more than the 39 bytes 4x3 needs"});
  // This stream is complete and its checksum is right; it merely holds 39 - 13 = 26 bytes. That
  // separates it from the streams that end early.
  const Bytes shorter(rows.begin(), rows.end() - 13);
  cases.push_back({"a row too few", file({ihdr(), idat(compress(shorter)), iend()}),
                   "PNG: IDAT data gives 26 bytes, 4x3 needs 39"});
  const Bytes indices = unfilteredRows(Bytes(kWidth * kHeight, 1), kWidth);
  cases.push_back({"palette without PLTE",
                   file({ihdr(kWidth, kHeight, 8, 3), idat(compress(indices)), iend()}),
                   "PNG: a palette image without PLTE"});
  cases.push_back({"PLTE of 257 entries",
                   file({ihdr(kWidth, kHeight, 8, 3), chunk("PLTE", Bytes(257 * 3, 9)),
                         idat(compress(indices)), iend()}),
                   "PNG: PLTE holds 257 entries, more than 256"});
  const Bytes greyRows = unfilteredRows(Bytes(kWidth * kHeight, 5), kWidth);
  cases.push_back({"tRNS of 3 bytes for grey",
                   file({ihdr(kWidth, kHeight, 8, 0), chunk("tRNS", Bytes(3, 0)),
                         idat(compress(greyRows)), iend()}),
                   "PNG: tRNS holds 3 bytes, not 2 for colour type 0"});
  // Six bytes would be the right tRNS length for RGB, so the refusal must come from the alpha
  // channel and not from the length.
  const Bytes rgbaRows = unfilteredRows(Bytes(kWidth * kHeight * 4, 5), kWidth * 4);
  cases.push_back({"tRNS with alpha",
                   file({ihdr(kWidth, kHeight, 8, 6), chunk("tRNS", Bytes(6, 0)),
                         idat(compress(rgbaRows)), iend()}),
                   "PNG: tRNS in an image with alpha (colour type 6)"});
  Bytes badFilter = rows;
  // Index 2 * 13 = 26 is the filter byte of the last row, which the reason counts from 0 as row 2.
  // Type 5 is the first one past the defined types 0 to 4.
  badFilter[2 * (kWidth * 3 + 1)] = 5;
  cases.push_back({"filter type 5", file({ihdr(), idat(compress(badFilter)), iend()}),
                   "PNG: unknown filter type 5 in row 2"});
  cases.push_back({"target 7", good, "PNG: unknown target layout 7", 7});
  // Layout 1 stores 8 * width + 4 in 16 bits. A width of 8192 gives 65540, just over 65535, while
  // 8191 would give 65532 and still fit.
  const Bytes wide = unfilteredRows(Bytes(8192 * 3, 1), 8192 * 3);
  cases.push_back({"target 1 of 8192 wide", file({ihdr(8192, 1), idat(compress(wide)), iend()}),
                   "PNG: 8192x1 is too large for target layout 1", kPngShortHeader});
  return cases;
}

// Whether `reason` is `wanted`, or starts with it less a final "...".
bool reasonMatches(const std::string& reason, const std::string& wanted) {
  // For "PNG: chunk IEND at byte ..." this is 24, and only those first 24 characters are compared.
  // A text shorter than three characters gives 0 and falls through to the exact comparison.
  const size_t dots = wanted.size() >= 3 ? wanted.size() - 3 : 0;
  if (wanted.compare(dots, 3, "...") == 0) return reason.compare(0, dots, wanted, 0, dots) == 0;
  return reason == wanted;
}

// The load through one way of holding the image data, as bench and tests
// reach it; null or the block.
void* loadAlong(const Bytes& png, int32_t path, int32_t target) {
  PngDecoder decoder{};
  decoder.input = png.data();
  decoder.inputLength = static_cast<uint32_t>(png.size());
  decoder.imageDataPath = path;
  readPng(decoder);
  // This runs even when readPng has refused the input. The tests then expect null here, with the
  // reason for the first fault still in lastError().
  void* out = decodePng(decoder, target);
  // The block outlives the decoder, and the caller releases it with free().
  releaseDecoder(decoder);
  return out;
}

TEST(PngReasons, EachBrokenInputIsRefusedWithItsOwnReason) {
  for (const ReasonCase& c : reasonCases()) {
    SCOPED_TRACE(c.name);
    // Without this, a load that failed silently could pass on the reason left by the case before
    // it.
    setLastError("stale");
    void* loaded = loadPngMemory(c.png.data(), static_cast<int32_t>(c.png.size()), c.target);
    EXPECT_EQ(loaded, nullptr);
    // A block returned against expectation is still released; for the expected null, free() does
    // nothing.
    std::free(loaded);
    EXPECT_TRUE(reasonMatches(lastError(), c.reason)) << lastError();
    // Every way of holding the image data refuses it for the same reason.
    for (int32_t path : {kPngDataJoined, kPngDataStreamed, kPngDataBanded}) {
      SCOPED_TRACE(path);
      setLastError("stale");
      void* along = loadAlong(c.png, path, c.target);
      EXPECT_EQ(along, nullptr);
      std::free(along);
      EXPECT_TRUE(reasonMatches(lastError(), c.reason)) << lastError();
    }
  }
}

TEST(PngReasons, MemoryTooShortOrMissing) {
  const Bytes good = file({ihdr(), idat(compress(rgbRows())), iend()});
  // A length of 100 is large enough, so the null pointer is the only possible fault.
  EXPECT_EQ(loadPngMemory(nullptr, 100, kPngPixelBuffer), nullptr);
  EXPECT_STREQ(lastError(), "PNG: no data");
  EXPECT_EQ(loadPngMemory(good.data(), 48, kPngPixelBuffer), nullptr);
  EXPECT_STREQ(lastError(), "PNG: 48 bytes are too few for a PNG");
  // The length is signed and must be tested as such: turned into an unsigned 32-bit value first,
  // -5 would become 4294967291 and look like plenty of data.
  EXPECT_EQ(loadPngMemory(good.data(), -5, kPngPixelBuffer), nullptr);
  EXPECT_STREQ(lastError(), "PNG: -5 bytes are too few for a PNG");
  // A good load leaves the last reason alone.
  setLastError("earlier");
  void* loaded = loadPngMemory(good.data(), static_cast<int32_t>(good.size()), kPngPixelBuffer);
  EXPECT_NE(loaded, nullptr);
  std::free(loaded);
  EXPECT_STREQ(lastError(), "earlier");
}

class PngReasonFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X characters, so this has to be a writable array
    // and not a pointer to a literal.
    char pattern[] = "/tmp/brindle-png-reasons-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
  }
  void TearDown() override {
    // Deleting the unreadable file and the fifo takes write permission on the folder, not on the
    // entries, and -f keeps rm from asking.
    const std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
  }
  std::string write(const std::string& name, const Bytes& bytes) {
    const std::string path = folder_ + "/" + name;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (f) {
      if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), f);
      std::fclose(f);
    }
    return path;
  }
  std::string folder_;
};

TEST_F(PngReasonFiles, FilesNameTheirFault) {
  const std::string missing = folder_ + "/ball.png";
  const std::string empty = write("empty.png", {});
  // At 100 bytes the file is well above the 48 that are too few, which leaves the missing
  // signature as its fault.
  const std::string text = write("text.png", Bytes(100, 'x'));
  Bytes crc = file({ihdr(), idat(compress(rgbRows())), iend()});
  // Offset 29 is 8 bytes of signature, 4 of length, 4 of type and 13 of header data.
  crc[29] ^= 1;  // the IHDR's CRC
  const std::string damaged = write("damaged.png", crc);
  const std::string fifo = folder_ + "/fifo.png";
  // A plain blocking open of a fifo for reading waits for a writer, and none comes here, so the
  // loader has to recognise it without getting stuck.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  // It holds the damaged bytes so that the load fails for root too, who gets past the mode and
  // meets the bad CRC instead.
  const std::string locked = write("locked.png", crc);
  ASSERT_EQ(chmod(locked.c_str(), 0), 0);
  const struct {
    std::string path, reason;
  } cases[] = {
      {missing, "file not found: " + missing},
      {folder_, "cannot read " + folder_ + ": a folder, not a file"},
      {empty, "cannot read " + empty + ": the file is empty"},
      {fifo, "cannot read " + fifo + ": not a regular file"},
      {text, "not a PNG file (no PNG signature): " + text},
      {damaged, damaged + ": PNG: bad CRC in chunk IHDR"},
      // Root reads a file whatever its mode.
      {locked, geteuid() == 0 ? locked + ": PNG: bad CRC in chunk IHDR"
                              : "cannot open " + locked + ": Permission denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    EXPECT_EQ(loadPngFile(c.path.c_str(), kPngPixelBuffer), nullptr);
    // The whole text is compared here, path included; no open-ended reasons are allowed as in the
    // table of broken inputs.
    EXPECT_EQ(lastError(), c.reason);
  }
  // Null and the empty string share one reason, distinct from that of a named file that does not
  // exist.
  EXPECT_EQ(loadPngFile(nullptr, kPngPixelBuffer), nullptr);
  EXPECT_STREQ(lastError(), "no file name");
  EXPECT_EQ(loadPngFile("", kPngPixelBuffer), nullptr);
  EXPECT_STREQ(lastError(), "no file name");
}

}  // namespace
}  // namespace brindle
