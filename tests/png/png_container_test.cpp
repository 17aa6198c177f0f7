// The container: signature, chunk walk and CRCs, chunk order, memory length
// limits and whole-file reading.
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <string>

#include "engine/png/png.h"
#include "engine/png/png_decoder.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_support.h"
#include "tests/png/png_test_writer.h"

namespace brindle {
namespace {

using namespace pngtest;

// A 2 x 2 8-bit grey image: IHDR, IDAT, IEND.
Bytes header() { return chunk("IHDR", headerData(2, 2, 8, 0)); }
// Each row is a filter type byte and then two samples, so 0, 10, 20 is an unfiltered row holding
// 10 and 20.
Bytes imageData() { return chunk("IDAT", compress({0, 10, 20, 0, 30, 40})); }
Bytes end() { return chunk("IEND", {}); }

TEST(PngContainer, SmallestSequenceLoadsAndExtraBytesAfterEndFail) {
  const Bytes good = file({header(), imageData(), end()});
  Block block = load(good, 2);
  ASSERT_NE(block, nullptr);
  // The last sample is 40, or 0x28. Grey goes into all three colour channels and the alpha is
  // opaque, which gives 0xFF282828.
  EXPECT_EQ(pixelAt(block.get(), 2, 2, 2, 1, 1), 0xFF282828u);

  Bytes oneMore = good;
  oneMore.push_back(0);
  // One stray byte is too short to be a chunk, so the walk cannot end exactly at the end of the
  // input.
  EXPECT_EQ(load(oneMore, 2), nullptr);
  // A second well-formed run ending in IEND is just more chunks.
  Bytes twice = good;
  append(twice, chunk("tEXt", {'a', 0, 'b'}));
  append(twice, end());
  EXPECT_NE(load(twice, 2), nullptr);
}

TEST(PngContainer, StrictFramingFails) {
  const Bytes text = chunk("tEXt", {'k', 0, 'v'});
  // `what` goes into the failure trace; `bytes` is a whole file that must be refused at every
  // target.
  struct Case {
    const char* what;
    Bytes bytes;
  } cases[] = {
      {"bad CRC in a text chunk", file({header(), chunk("tEXt", {'k', 0, 'v'}, 1), imageData(), end()})},
      {"bad CRC in IEND", file({header(), imageData(), chunk("IEND", {}, 0x80000000u)})},
      {"IHDR not first", file({text, header(), imageData(), end()})},
      {"only IHDR and IEND", file({header(), end(), text})},
      {"last chunk not IEND", file({header(), imageData(), end(), text})},
      {"chunk runs past the end", [] {
         // Drops the last CRC byte of IEND, so that chunk claims one byte more than the input
         // holds.
         Bytes b = file({header(), imageData(), end()});
         b.resize(b.size() - 1);
         return b;
       }()},
      {"chunk length near 2^32", [&] {
         Bytes b = file({header(), imageData()});
         // 0xFFFFFFF4 is 2^32 - 12. Adding the 12 bytes of length, type and CRC wraps a 32-bit sum
         // to 0, so a bounds check done in 32 bits would see a chunk that takes no room.
         appendBigEndian32(b, 0xFFFFFFF4u);
         append(b, {'I', 'E', 'N', 'D', 0, 0, 0, 0});
         return b;
       }()},
      {"bad signature", [] {
         Bytes b = file({header(), imageData(), end()});
         // Byte 1 of the signature is 'P'; the chunks after it stay intact, so only the signature
         // check can refuse this file.
         b[1] = 'Q';
         return b;
       }()},
      {"IHDR of length 14", file({chunk("IHDR", [] {
                                     // IHDR data is 13 bytes. This case and the next go one over
                                     // and one under, so the length must match exactly and not
                                     // just be large enough.
                                     Bytes d = headerData(2, 2, 8, 0);
                                     d.push_back(0);
                                     return d;
                                   }()),
                                   imageData(), end()})},
      {"IHDR of length 12", file({chunk("IHDR", [] {
                                     Bytes d = headerData(2, 2, 8, 0);
                                     d.pop_back();
                                     return d;
                                   }()),
                                   imageData(), end()})},
      {"no IDAT", file({header(), text, end()})},
      {"empty IDAT only", file({header(), chunk("IDAT", {}), end()})},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int32_t target = 1; target <= 3; ++target) EXPECT_EQ(load(c.bytes, target), nullptr);
  }
  // The same good file with targets just outside 1..3: the target itself is what gets refused
  // here.
  EXPECT_EQ(load(file({header(), imageData(), end()}), 0), nullptr);
  EXPECT_EQ(load(file({header(), imageData(), end()}), 4), nullptr);
}

TEST(PngContainer, OnlyIhdrAndIendFailWhileUnknownChunksPass) {
  EXPECT_EQ(load(file({header(), end()}), 2), nullptr);
  // Unknown chunks, critical or ancillary, only need a correct CRC.
  const Bytes withUnknown =
      file({header(), chunk("ABCD", {1, 2, 3}), chunk("zzZz", {}), imageData(), end()});
  // An upper-case first letter marks a chunk as critical, as in ABCD, and a lower-case one as
  // ancillary, as in zzZz. The loader treats both alike, and zzZz also covers a chunk with no
  // data.
  EXPECT_NE(load(withUnknown, 2), nullptr);
}

TEST(PngContainer, OnlyTheFirstIhdrCountsAndIendDataIsNotLookedAt) {
  // A later IHDR, even one describing another image, is just another chunk.
  const Bytes laterHeader = file({header(), imageData(), chunk("IHDR", headerData(5, 7, 16, 6)), end()});
  // IEND carrying data still ends the file.
  const Bytes fullEnd = file({header(), imageData(), chunk("IEND", {1, 2, 3, 4})});
  for (const Bytes& bytes : {laterHeader, fullEnd}) {
    for (int32_t target = 1; target <= 3; ++target) {
      Block block = load(bytes, target);
      ASSERT_NE(block, nullptr) << target;
      // If the later 5 x 7 16-bit header were used, the six inflated bytes would be far too few.
      // Getting 40 at the bottom right shows that the 2 x 2 grey header still holds.
      EXPECT_EQ(pixelAt(block.get(), target, 2, 2, 1, 1), 0xFF282828u);
    }
  }
}

TEST(PngContainer, ImageDataSplitAroundOtherChunksIsJoinedInOrder) {
  const Bytes z = compress({0, 10, 20, 0, 30, 40});
  // The cut falls inside the zlib stream, so neither half decodes alone and the reader has to
  // carry on across the text chunk and the empty IDAT.
  const size_t half = z.size() / 2;
  const Bytes first(z.begin(), z.begin() + static_cast<ptrdiff_t>(half));
  const Bytes second(z.begin() + static_cast<ptrdiff_t>(half), z.end());
  const Bytes split = file({header(), chunk("IDAT", first), chunk("tEXt", {'k', 0, 'v'}),
                            chunk("IDAT", {}), chunk("IDAT", second), end()});
  Block block = load(split, 3);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(rgbaRows(block.get(), 3, 2, 2),
            (Bytes{10, 10, 10, 255, 20, 20, 20, 255, 30, 30, 30, 255, 40, 40, 40, 255}));
  // Swapped halves are not one zlib stream.
  EXPECT_EQ(load(file({header(), chunk("IDAT", second), chunk("IDAT", first), end()}), 3), nullptr);

  // Set up by hand to look at the chunk list itself. The decoder points into `split`, which must
  // outlive it, and the walk starts just past the signature.
  PngDecoder decoder{};
  decoder.input = split.data();
  decoder.inputLength = static_cast<uint32_t>(split.size());
  decoder.position = kPngSignatureLength;
  ASSERT_EQ(walkChunks(decoder), 0);
  // The chunks are 0 IHDR, 1 IDAT, 2 tEXt, 3 empty IDAT, 4 IDAT, 5 IEND. The search begins at the
  // given index, so from 2 it finds 3, and from 5 no IDAT is left.
  EXPECT_EQ(findChunk(decoder, "IDAT", 0), 1);
  EXPECT_EQ(findChunk(decoder, "IDAT", 2), 3);
  EXPECT_EQ(findChunk(decoder, "IDAT", 5), -1);
  EXPECT_EQ(findChunk(decoder, "PLTE", 0), -1);
  releaseDecoder(decoder);
}

TEST(PngContainer, MemoryShorterThan49BytesIsNotExamined) {
  // Cut a whole image to 48 and 49 bytes: 48 is refused at once, 49 is read
  // (and fails in the chunk walk).
  const Bytes good = file({header(), imageData(), end()});
  // Guards the reads below, which take up to 49 bytes from this buffer.
  ASSERT_GE(good.size(), 49u);
  EXPECT_EQ(loadPngMemory(good.data(), 48, 2), nullptr);
  EXPECT_EQ(loadPngMemory(good.data(), -1, 2), nullptr);
  EXPECT_EQ(loadPngMemory(nullptr, 1000, 2), nullptr);
  PngDecoder decoder{};
  decoder.input = good.data();
  // Signature and IHDR take 8 + 25 = 33 bytes, leaving 16 for an IDAT chunk that needs more. IHDR
  // is therefore recorded before the walk fails, and `ready` stays 0 where a good file gives -1.
  decoder.inputLength = 49;
  readPng(decoder);
  EXPECT_EQ(decoder.ready, 0);
  EXPECT_GT(decoder.chunkCount, 0);  // it was examined
  releaseDecoder(decoder);
}

TEST(PngContainer, ReadWholeFileRefusesMissingEmptyAndNonRegularFiles) {
  // Starts at a nonzero value so that the check for 0 proves a failed read writes the size.
  uint32_t size = 123;
  EXPECT_EQ(readWholeFile("/nonexistent/brindle.png", &size), nullptr);
  EXPECT_EQ(size, 0u);
  EXPECT_EQ(readWholeFile("", &size), nullptr);
  EXPECT_EQ(readWholeFile(nullptr, &size), nullptr);
  EXPECT_EQ(readWholeFile("/tmp", &size), nullptr);
  // This device never reaches an end of file, so reading until the end would not return.
  EXPECT_EQ(readWholeFile("/dev/zero", &size), nullptr);
  // A pipe without a writer is refused, not waited on.
  char pipeName[] = "/tmp/brindle_png_fifo_XXXXXX";
  // mkdtemp fills in the X's in place, so the name must be a writable array. The fresh directory
  // keeps the pipe's name from clashing with another.
  ASSERT_NE(mkdtemp(pipeName), nullptr);
  const std::string fifo = std::string(pipeName) + "/pipe";
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  EXPECT_EQ(readWholeFile(fifo.c_str(), &size), nullptr);
  // The pipe has to go first, as rmdir removes only empty directories.
  std::remove(fifo.c_str());
  rmdir(pipeName);
  EXPECT_EQ(loadPngFile("/tmp", 2), nullptr);
  EXPECT_EQ(loadPngFile(nullptr, 2), nullptr);

  char name[] = "/tmp/brindle_png_XXXXXX";
  const int fd = mkstemp(name);
  ASSERT_GE(fd, 0);
  close(fd);
  // mkstemp has created the file with no bytes in it, so this is the empty regular file case.
  EXPECT_EQ(readWholeFile(name, &size), nullptr);
  EXPECT_EQ(loadPngFile(name, 2), nullptr);

  const Bytes good = file({header(), imageData(), end()});
  std::FILE* f = std::fopen(name, "wb");
  ASSERT_NE(f, nullptr);
  std::fwrite(good.data(), 1, good.size(), f);
  std::fclose(f);
  uint8_t* block = readWholeFile(name, &size);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(size, good.size());
  EXPECT_EQ(Bytes(block, block + size), good);
  // The block from readWholeFile belongs to the caller and is released with std::free.
  std::free(block);
  Block image(loadPngFile(name, 1));
  EXPECT_NE(image, nullptr);
  std::remove(name);
}

// Writes `bytes` at the start of a new file of `size` bytes (the rest a hole).
std::string sparseFile(const Bytes& bytes, off_t size) {
  char name[] = "/tmp/brindle_png_big_XXXXXX";
  const int fd = mkstemp(name);
  if (fd < 0) return "";
  // ftruncate runs only after a full write and sets the final size: a larger one adds a hole that
  // reads as zeros, an equal one changes nothing. On failure the file is removed and the name is
  // empty; otherwise the caller deletes it.
  const bool ok = write(fd, bytes.data(), bytes.size()) == static_cast<ssize_t>(bytes.size()) &&
                  ftruncate(fd, size) == 0;
  close(fd);
  if (!ok) std::remove(name);
  return ok ? name : "";
}

// Linux gives ru_maxrss in kilobytes. It is a high-water mark that does not fall when memory is
// freed, so a difference shows only growth past the earlier peak.
long peakKilobytes() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_maxrss;
}

TEST(PngContainer, FilesAreRefusedOnTheirFirstEightBytes) {
  // A 1.5 GB file that does not start with the signature is refused without
  // a block of its size being taken or read.
  const Bytes good = file({header(), imageData(), end()});
  // The second head has seven correct signature bytes; the eighth reads as 0 from the hole, so a
  // check that stops early would let it through.
  for (const Bytes& head : {Bytes{'G', 'I', 'F', '8', '9', 'a', 0, 0},
                            Bytes(good.begin(), good.begin() + 7)}) {
    const std::string name = sparseFile(head, 1536ll << 20);
    ASSERT_FALSE(name.empty());
    const long before = peakKilobytes();
    EXPECT_EQ(loadPngFile(name.c_str(), 2), nullptr);
    // The allowance is 64 MiB, while reading the whole file would touch 1536 MiB.
    EXPECT_LT(peakKilobytes() - before, 64 * 1024);
    std::remove(name.c_str());
  }
  // The signature alone, a file cut inside it, and the signature followed by
  // a valid image with one byte changed after it: each is refused, while the
  // whole file loads.
  for (size_t length : {size_t{7}, size_t{8}, size_t{48}}) {
    const std::string name = sparseFile(Bytes(good.begin(), good.begin() + length), static_cast<off_t>(length));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(loadPngFile(name.c_str(), 2), nullptr) << length;
    std::remove(name.c_str());
  }
  Bytes spoiled = good;
  // Byte 9 is the second byte of IHDR's length, so 13 becomes 65549 and the chunk runs past the
  // end, although the signature is still right.
  spoiled[9] ^= 1;
  // The cast gives both list elements the same pointer type, which the braced list needs for its
  // type to be deduced.
  for (const Bytes* bytes : {&good, static_cast<const Bytes*>(&spoiled)}) {
    const std::string name = sparseFile(*bytes, static_cast<off_t>(bytes->size()));
    ASSERT_FALSE(name.empty());
    Block image(loadPngFile(name.c_str(), 2));
    EXPECT_EQ(image != nullptr, bytes == &good);
    std::remove(name.c_str());
  }
}

}  // namespace
}  // namespace brindle
