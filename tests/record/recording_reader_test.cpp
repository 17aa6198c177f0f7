// The recording format and its strict reader: what the writer writes reads
// back record for record, a version-1 file still reads, and every kind of
// damage (truncation anywhere, wrong magic or version, bad checksums, hostile
// lengths, unknown kinds, a pad name's length that is not its record's,
// audio frame counts a replay could not pull, broken frame numbering, bytes
// after the end, impossible values) is refused with its reason, without a
// crash or a large allocation.
#include "platform/record/recording_reader.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "platform/last_error.h"
#include "platform/record/recording_writer.h"
#include "tests/record/recording_edit.h"
#include "tests/support/blocking_files.h"

namespace brindle {
namespace {

using record_test::EditableRecording;
using record_test::TemporaryFolder;

// Checks the recording format from both ends: records go through the writer to a file and back,
// and byte images encoded from record lists are damaged and handed to the reader. One valid image
// serves the damage table and the truncation test, while helpers walk its framing to find a record
// and repair its checksum after an edit. The reader must answer with exact reason texts, so a
// change to a reason, a payload layout or the order of the checks has to be matched in the tables
// here. A fixed version-1 image covers older recordings.
Record make(RecordKind kind, std::vector<int32_t> words = {}, double real = 0, uint64_t hash = 0) {
  Record r;
  r.kind = kind;
  // Words not given keep what a new Record holds. The list must not be longer than Record::words,
  // as nothing here checks it.
  for (size_t i = 0; i < words.size(); ++i) r.words[i] = words[i];
  r.real = real;
  r.hash = hash;
  return r;
}

Record padName(int32_t player, const std::string& name) {
  // The length word counts bytes, not characters, so a two-byte character adds 2. The name has to
  // fit Record::text.
  Record r = make(RecordKind::kPadName, {player, kTrue, static_cast<int32_t>(name.size())});
  std::memcpy(r.text, name.data(), name.size());
  return r;
}

// One of every kind, in a plausible order, two frames.
std::vector<Record> everyKind() {
  // The order matters to the damage table. The first pad name is a present one with text to spoil,
  // and the audio counts rise from 480 to 960 after an opening, so lowering the second to 479
  // breaks only that rule. The frames are numbered 1 and 2.
  return {make(RecordKind::kScreenMode, {640, 480, 32, 1, 4, 0, -1, 640, 480}),
          make(RecordKind::kPadMappings, {kTrue}),
          make(RecordKind::kPadCount, {1}),
          padName(0, "Pad \xC3\xA9"),
          make(RecordKind::kPadName, {3, kFalse, 0}),
          make(RecordKind::kPadRumble, {0, 100, 65535, 250, kTrue}),
          make(RecordKind::kAudioOpen, {48000, 2, kTrue}),
          make(RecordKind::kAudioIsOpen, {kTrue}, 0, 480),
          padName(1, std::string(kMaxRecordedPadNameBytes, 'x')),
          make(RecordKind::kAudioIsOpen, {kTrue}, 0, 960),
          make(RecordKind::kMouse, {3, 10, 20, 0, 1, 0}),
          make(RecordKind::kTimer, {}, 12.5),
          make(RecordKind::kSeed, {}, 12.5),
          make(RecordKind::kNextMode, {32, (800 << 16) | 600}),
          make(RecordKind::kPoll, {-1, 4, 100, 200, -3, 7}),
          make(RecordKind::kRandom, {1}, 0.25),
          make(RecordKind::kFrame, {1}, 0, 0x0123456789ABCDEFull),
          make(RecordKind::kPoll, {0, 0, 0, 0, 0, 0}),
          make(RecordKind::kRandom, {0}, 0.25),
          make(RecordKind::kFrame, {2}, 0, 0xFEDCBA9876543210ull)};
}

std::vector<uint8_t> validBytes() {
  EditableRecording recording;
  recording.header.engineVersion = recordingEngineVersion();
  recording.header.screenWidth = 640;
  recording.header.screenHeight = 480;
  recording.records = everyKind();
  return record_test::encodeEditable(recording);
}

bool sameRecord(const Record& a, const Record& b) {
  // Only the bytes the length word covers are compared, as the rest of the text is no part of the
  // name. The real is compared bit for bit, so 0.0 and -0.0 would differ.
  const size_t name = a.kind == RecordKind::kPadName ? static_cast<size_t>(a.words[2]) : 0;
  return a.kind == b.kind && std::memcmp(&a.real, &b.real, sizeof a.real) == 0 &&
         std::memcmp(a.words, b.words, sizeof a.words) == 0 && a.hash == b.hash &&
         std::memcmp(a.text, b.text, name) == 0;
}

// Offset of the first record of `kind` in a recording's bytes.
size_t offsetOf(const std::vector<uint8_t>& b, RecordKind kind) {
  // A record is a kind byte, a two-byte length with the low byte first, the payload and a
  // four-byte checksum. The walk trusts those lengths and has no end check, so the kind must be
  // present and the lengths still intact.
  size_t at = kRecordingHeaderBytes;
  while (b[at] != static_cast<uint8_t>(kind)) at += kRecordFramingBytes + (b[at + 1] | b[at + 2] << 8);
  return at;
}
size_t secondOffsetOf(const std::vector<uint8_t>& b, RecordKind kind) {
  const size_t first = offsetOf(b, kind);
  // Steps over the whole first match, or the search would find it again.
  size_t at = first + kRecordFramingBytes + (b[first + 1] | b[first + 2] << 8);
  while (b[at] != static_cast<uint8_t>(kind)) at += kRecordFramingBytes + (b[at + 1] | b[at + 2] << 8);
  return at;
}

// A version-1 recording as the first writer wrote it (the fuzz seeds' own
// encoder): a screen mode, a pointer read, a timer reading, a seed, a display
// mode, an event, a random number, a frame, no event, a frame.
constexpr const char* kVersionOneHex =
    "42524e444c524543010000000100000080020000e0010000000000008ae7d48d06240080020000e0"
    "01000020000000010000000400000000000000ffffffff80020000e00100002fa62cf10318000300"
    "00000a00000014000000000000000100000000000000257222a7010800000000000000f83f5068dd"
    "d3040800000000000000f83f12c48aa20708002000000058022003f600ada9021800ffffffff0400"
    "000064000000c800000003000000fefffffff8e39a79050c0001000000000000000000d03f0c885a"
    "62080c0001000000efcdab89674523010c2f13880218000000000000000000000000000000000000"
    "00000000000000f5121938080c00020000001032547698badcfe89fdebbb090800020000000a0000"
    "008428852e";

std::vector<uint8_t> fromHex(const char* hex) {
  std::vector<uint8_t> bytes;
  // Two digits make a byte, so "2a" gives 42; a lone last digit is dropped.
  for (size_t i = 0; hex[i] && hex[i + 1]; i += 2)
    bytes.push_back(static_cast<uint8_t>(std::stoi(std::string(hex + i, 2), nullptr, 16)));
  return bytes;
}

TEST(RecordingFormat, WhatTheWriterWritesReadsBackRecordForRecord) {
  TemporaryFolder folder;
  const std::string file = folder.file("session.rec");
  RecordingWriter writer;
  RecordingHeader header;
  header.engineVersion = recordingEngineVersion();
  ASSERT_TRUE(openRecordingWriter(writer, file.c_str(), header));
  // Enough records to pass the write block more than once.
  std::vector<Record> written;
  // 5000 rounds of 20 records make 100000 records and 10000 frames. Each round opens the audio
  // output again, which is why its pulled count may start over at 480 after 960.
  for (int32_t round = 0; round < 5000; ++round)
    for (Record r : everyKind()) {
      // everyKind numbers its frames 1 and 2 each time, but numbers must run on through the file:
      // the second round's become 3 and 4.
      if (r.kind == RecordKind::kFrame) r.words[0] = static_cast<int32_t>(writer.frames + 1);
      // Shifting the reals makes rounds differ, so a record read from the wrong round shows. Sums
      // such as 12.5 + 4999 are exact in a double, so the bitwise comparison holds.
      if (r.kind == RecordKind::kTimer || r.kind == RecordKind::kSeed ||
          r.kind == RecordKind::kRandom)
        r.real += round;
      appendRecord(writer, r);
      written.push_back(r);
    }
  // The screen size is handed over only at the finish, and the header read back must carry it
  // although the header given at the opening did not set it.
  ASSERT_TRUE(finishRecordingWriter(writer, 320, 200));

  RecordingReader reader;
  ASSERT_TRUE(openRecordingFile(reader, file.c_str())) << reader.problem;
  EXPECT_EQ(reader.header.formatVersion, kRecordingFormatVersion);
  EXPECT_EQ(reader.header.engineVersion, recordingEngineVersion());
  EXPECT_EQ(reader.header.screenWidth, 320);
  EXPECT_EQ(reader.header.screenHeight, 200);
  EXPECT_EQ(reader.frameCount, 10000u);
  EXPECT_EQ(reader.recordCount, written.size());
  for (int pass = 0; pass < 2; ++pass) {  // and again after a rewind
    Record r;
    size_t i = 0;
    while (nextRecord(reader, r)) {
      // Stops before the index below could pass the end of the list if the reader returned too
      // many records.
      ASSERT_LT(i, written.size());
      ASSERT_TRUE(sameRecord(r, written[i])) << "record " << i;
      i += 1;
    }
    EXPECT_EQ(i, written.size());
    rewindRecording(reader);
  }
}

// A valid file changed by `damage`, with the reason the reader must give.
struct Damage {
  const char* name;
  // A plain function pointer, so the lambdas in the table cannot capture anything. Each may change
  // bytes or the size of the image.
  void (*damage)(std::vector<uint8_t>& bytes);
  const char* problem;
};

void setU32(std::vector<uint8_t>& b, size_t at, uint32_t v) { writeU32(b.data() + at, v); }
// Puts a right checksum back on the record at `at` after an edit.
void reframe(std::vector<uint8_t>& b, size_t at) {
  // The length is taken from the record itself, so it must be right before this runs. The checksum
  // covers kind, length and payload and lies just behind them.
  const size_t length = b[at + 1] | b[at + 2] << 8;
  setU32(b, at + 3 + length, recordingChecksum(b.data() + at, 3 + length));
}
// The header's checksum covers its first 28 bytes and is stored right after them. A header edit
// needs this when a later check is the one to be reached.
void fixHeader(std::vector<uint8_t>& b) { setU32(b, 28, recordingChecksum(b.data(), 28)); }
constexpr size_t kFirst = kRecordingHeaderBytes;  // the first record (a screen mode)

// Entries that repair the checksum aim at a check behind it. Entries that leave it stale expect
// either the checksum's own reason or one the reader must give earlier, such as a wrong magic or a
// length that does not fit.
const Damage kDamages[] = {
    {"empty", [](std::vector<uint8_t>& b) { b.clear(); }, "the file is empty"},
    {"header cut", [](std::vector<uint8_t>& b) { b.resize(20); }, "the header is cut short"},
    {"magic", [](std::vector<uint8_t>& b) { b[0] = 'P'; }, "not a Brindlecore recording"},
    {"header checksum", [](std::vector<uint8_t>& b) { b[17] ^= 1; },
     "the header's checksum does not match"},
    {"format version 3",
     [](std::vector<uint8_t>& b) {
       setU32(b, 8, 3);
       fixHeader(b);
     },
     "a recording format version this reader does not read"},
    {"format version 0",
     [](std::vector<uint8_t>& b) {
       setU32(b, 8, 0);
       fixHeader(b);
     },
     "a recording format version this reader does not read"},
    {"pad records in a version-1 file",
     [](std::vector<uint8_t>& b) {
       // The records stay as they are, so the pad records now sit in a version that does not know
       // their kinds.
       setU32(b, 8, 1);
       fixHeader(b);
     },
     "an unknown record kind"},
    {"pad name's length word",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kPadName);
       // The length is the third word, at payload offset 8. This name has six bytes, four ASCII
       // and one two-byte character, so 7 disagrees with the record's own length.
       setU32(b, at + 3 + 8, 7);
       reframe(b, at);
     },
     "a pad name whose length is not its record's"},
    {"pad name longer than any",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kPadName);
       // Three words take 12 bytes, so 13 plus the longest name is one byte more than a pad name
       // record can have.
       b[at + 1] = static_cast<uint8_t>(13 + kMaxRecordedPadNameBytes);
       b[at + 2] = static_cast<uint8_t>((13 + kMaxRecordedPadNameBytes) >> 8);
     },
     "a record length that does not fit its kind"},
    {"pad name cut below its words",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kPadName);
       // One byte less than the three words need, so the length word itself would be cut.
       b[at + 1] = 11;
       b[at + 2] = 0;
     },
     "a record length that does not fit its kind"},
    {"pad name with a NUL",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kPadName);
       // The name starts at payload offset 12, so this is its second byte. The NUL lies inside the
       // stated length and would end the name early for code reading it as a C string.
       b[at + 3 + 13] = 0;
       reframe(b, at);
     },
     "a pad name with a NUL byte in it"},
    {"pad name's checksum",
     [](std::vector<uint8_t>& b) { b[offsetOf(b, RecordKind::kPadName) + 3 + 12] ^= 1; },
     "a record's checksum does not match"},
    {"audio frames going back",
     [](std::vector<uint8_t>& b) {
       const size_t at = secondOffsetOf(b, RecordKind::kAudioIsOpen);
       // The 64-bit count follows the first word, low half first. 479 is just below the 480 of the
       // record before it.
       setU32(b, at + 3 + 4, 479);
       reframe(b, at);
     },
     "fewer audio frames pulled than before"},
    {"audio frames without end",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kAudioIsOpen);
       // Fills the high half of the count, far beyond what a replay could pull.
       setU32(b, at + 3 + 8, 0xFFFFFFFFu);
       reframe(b, at);
     },
     "more audio frames pulled than a recording may hold"},
    {"audio open without an opening",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kAudioOpen);
       // Turns the opening's result to false, so the later record that reports an open output has
       // no opening behind it.
       setU32(b, at + 3 + 8, 0);
       reframe(b, at);
     },
     "an audio output open that was never opened"},
    {"audio output with many channels",
     [](std::vector<uint8_t>& b) {
       const size_t at = offsetOf(b, RecordKind::kAudioOpen);
       setU32(b, at + 3 + 4, kMaxRecordedAudioChannels + 1);
       reframe(b, at);
     },
     "an audio output opened with a rate or channel count it cannot have"},
    {"negative screen size",
     [](std::vector<uint8_t>& b) {
       // All bits set read back as -1 for the signed width.
       setU32(b, 16, 0xFFFFFFFFu);
       fixHeader(b);
     },
     "a damaged header"},
    {"record checksum", [](std::vector<uint8_t>& b) { b[kFirst + 5] ^= 0x10; },
     "a record's checksum does not match"},
    {"hostile length",
     [](std::vector<uint8_t>& b) {
       // The length now reads 65535. It has to be refused for its kind before it is used to find
       // the checksum or to copy a payload.
       b[kFirst + 1] = 0xFF;
       b[kFirst + 2] = 0xFF;
     },
     "a record length that does not fit its kind"},
    {"short length",
     [](std::vector<uint8_t>& b) {
       b[kFirst + 1] = 4;
       b[kFirst + 2] = 0;
     },
     "a record length that does not fit its kind"},
    {"unknown kind",
     [](std::vector<uint8_t>& b) {
       b[kFirst] = 200;
       reframe(b, kFirst);
     },
     "an unknown record kind"},
    {"kind zero", [](std::vector<uint8_t>& b) { b[kFirst] = 0; }, "an unknown record kind"},
    {"no end record", [](std::vector<uint8_t>& b) { b.resize(b.size() - 15); },
     "the recording is cut short (no end record)"},
    {"bytes after the end", [](std::vector<uint8_t>& b) { b.push_back(0); },
     "bytes after the end record"},
    {"end counts",
     [](std::vector<uint8_t>& b) {
       // The end record takes 15 bytes: two words of payload and 7 of framing. Its first word, the
       // frame count, becomes 7 where the records hold two.
       const size_t end = b.size() - 15;
       setU32(b, end + 3, 7);
       reframe(b, end);
     },
     "the end record's counts do not match the records"},
    {"screen size not the one asked for",
     [](std::vector<uint8_t>& b) {
       // Word 7 is the width the screen got, at payload offset 28; word 0 still asks for 640.
       setU32(b, kFirst + 3 + 28, 100000);
       reframe(b, kFirst);
     },
     "a screen size that is not the one asked for"},
};

TEST(RecordingReader, RefusesEveryKindOfDamageWithItsReason) {
  for (const Damage& d : kDamages) {
    // Each damage starts from a new valid image, so none builds on another.
    std::vector<uint8_t> bytes = validBytes();
    d.damage(bytes);
    RecordingReader reader;
    EXPECT_FALSE(openRecordingMemory(reader, bytes.data(), bytes.size())) << d.name;
    ASSERT_NE(reader.problem, nullptr) << d.name;
    EXPECT_STREQ(reader.problem, d.problem) << d.name;
    Record r;
    // A refused reader must give no records and keep no bytes, even when the damage lies behind
    // many good records.
    EXPECT_FALSE(nextRecord(reader, r)) << d.name;
    EXPECT_TRUE(reader.bytes.empty()) << d.name;
  }
  std::vector<uint8_t> good = validBytes();
  RecordingReader reader;
  // The same image opens when left alone, so the refusals above come from the damage.
  EXPECT_TRUE(openRecordingMemory(reader, good.data(), good.size())) << reader.problem;
  EXPECT_EQ(reader.problem, nullptr);
}

TEST(RecordingReader, RefusesImpossibleValuesInsideGoodFraming) {
  struct Case {
    Record record;
    const char* problem;
  };
  // True is recorded as -1, so a result of plain 1 is refused as well. The getMouse mask has five
  // bits and ends at 31, which puts 64 outside it. A width of 20000 is refused although the asked
  // and the reported width agree.
  const Case cases[] = {
      {make(RecordKind::kPoll, {5, 4, 0, 0, 0, 0}),
       "a pollEvent result that is neither true nor false"},
      {make(RecordKind::kPoll, {0, 4, 0, 0, 0, 0}),
       "an event recorded with a pollEvent that gave none"},
      {make(RecordKind::kMouse, {64, 0, 0, 0, 0, 0}),
       "a getMouse output mask beyond the five outputs"},
      {make(RecordKind::kScreenMode, {640, 480, 32, 1, 0, 0, 1, 640, 480}),
       "a screen mode result that is neither true nor false"},
      {make(RecordKind::kScreenMode, {640, 480, 32, 1, 0, 0, 0, 640, 480}),
       "a size for a screen that failed"},
      {make(RecordKind::kScreenMode, {20000, 480, 32, 1, 0, 0, -1, 20000, 480}),
       "a screen size that is not the one asked for"},
      {make(RecordKind::kFrame, {2}), "frame numbers out of order"},
      {make(RecordKind::kPadCount, {-1}), "a negative pad count"},
      {make(RecordKind::kPadName, {0, 1, 0}),
       "a pad name's presence that is neither true nor false"},
      {make(RecordKind::kPadName, {0, kFalse, 3}), "a name for a pad that has none"},
      {padName(-1, "pad"), "a name for a negative player number"},
      {make(RecordKind::kPadRumble, {0, 1, 1, 1, 1}),
       "a padRumble result that is neither true nor false"},
      {make(RecordKind::kPadMappings, {2}),
       "an addPadMappings result that is neither true nor false"},
      {make(RecordKind::kAudioOpen, {48000, 2, 5}),
       "an openAudio result that is neither true nor false"},
      {make(RecordKind::kAudioOpen, {0, 2, kTrue}),
       "an audio output opened with a rate or channel count it cannot have"},
      {make(RecordKind::kAudioIsOpen, {3}), "an audioIsOpen result that is neither true nor false"},
      {make(RecordKind::kAudioIsOpen, {kFalse}, 0, 5), "frames pulled from a closed audio output"},
      {make(RecordKind::kAudioIsOpen, {kTrue}, 0, 0), "an audio output open that was never opened"},
  };
  for (const Case& c : cases) {
    EditableRecording recording;
    // The record stands alone, with right checksums and end counts. That is why frame number 2 is
    // out of order here and why an open audio output has no opening before it.
    recording.records = {c.record};
    const std::vector<uint8_t> bytes = record_test::encodeEditable(recording);
    RecordingReader reader;
    EXPECT_FALSE(openRecordingMemory(reader, bytes.data(), bytes.size()));
    EXPECT_STREQ(reader.problem ? reader.problem : "(none)", c.problem);
  }
}

TEST(RecordingReader, AVersionOneRecordingStillReads) {
  // These bytes do not come from the encoder, so a change made to encoder and reader alike cannot
  // hide that old files stopped reading.
  const std::vector<uint8_t> bytes = fromHex(kVersionOneHex);
  RecordingReader reader;
  ASSERT_TRUE(openRecordingMemory(reader, bytes.data(), bytes.size())) << reader.problem;
  EXPECT_EQ(reader.header.formatVersion, 1u);
  EXPECT_EQ(reader.frameCount, 2u);
  EXPECT_EQ(reader.recordCount, 10u);
  const std::vector<Record> expected = {
      make(RecordKind::kScreenMode, {640, 480, 32, 1, 4, 0, -1, 640, 480}),
      make(RecordKind::kMouse, {3, 10, 20, 0, 1, 0}),
      make(RecordKind::kTimer, {}, 1.5),
      make(RecordKind::kSeed, {}, 1.5),
      make(RecordKind::kNextMode, {32, (800 << 16) | 600}),
      make(RecordKind::kPoll, {-1, 4, 100, 200, 3, -2}),
      make(RecordKind::kRandom, {1}, 0.25),
      make(RecordKind::kFrame, {1}, 0, 0x0123456789ABCDEFull),
      make(RecordKind::kPoll, {0, 0, 0, 0, 0, 0}),
      make(RecordKind::kFrame, {2}, 0, 0xFEDCBA9876543210ull)};
  Record r;
  size_t i = 0;
  while (nextRecord(reader, r)) {
    ASSERT_LT(i, expected.size());
    EXPECT_TRUE(sameRecord(r, expected[i])) << "record " << i;
    i += 1;
  }
  EXPECT_EQ(i, expected.size());
}

TEST(RecordingReader, EveryTruncationIsRefused) {
  const std::vector<uint8_t> bytes = validBytes();
  // Every length short of the whole is tried, also cuts exactly between two records, where what
  // remains is well formed and only the missing end record gives it away.
  for (size_t size = 0; size < bytes.size(); ++size) {
    RecordingReader reader;
    ASSERT_FALSE(openRecordingMemory(reader, bytes.data(), size)) << "size " << size;
    ASSERT_NE(reader.problem, nullptr);
  }
}

TEST(RecordingReader, FilesThatCannotBeReadOrAreTooLarge) {
  TemporaryFolder folder;
  RecordingReader reader;
  // The same reader is used for several failures, so each must replace the reason left by the one
  // before.
  EXPECT_FALSE(openRecordingFile(reader, folder.file("missing.rec").c_str()));
  EXPECT_STREQ(reader.problem, "the file cannot be opened");
  EXPECT_FALSE(openRecordingFile(reader, folder.path().c_str()));
  EXPECT_STREQ(reader.problem, "a folder, not a file");
  EXPECT_FALSE(openRecordingFile(reader, nullptr));

  // A sparse file past the limit is refused from its size, before any read.
  const std::string huge = folder.file("huge.rec");
  // truncate needs an existing file, so an empty one is made first.
  std::FILE* file = std::fopen(huge.c_str(), "wb");
  ASSERT_NE(file, nullptr);
  std::fclose(file);
  // Growing the file leaves a hole, so one byte past the limit takes next to no disk space.
  ASSERT_EQ(truncate(huge.c_str(), static_cast<off_t>(kMaxRecordingBytes) + 1), 0);
  EXPECT_FALSE(openRecordingFile(reader, huge.c_str()));
  EXPECT_STREQ(reader.problem, "the file is too large");
}

TEST(RecordingReader, PipesAndDevicesAreRefusedWithoutWaitingOnThem) {
  TemporaryFolder folder;
  for (const BlockingFile& file : blockingFiles(folder.file("pipe.rec"))) {
    RecordingReader reader;
    std::string reason;
    // The opening's answer is a Truth, where true is -1, so it is compared with kFalse to get a
    // bool. The lambda holds the reader by reference, which lets its reason be checked afterwards.
    EXPECT_TRUE(refusedWithoutWaiting(
        file, [&](const char* path) { return openRecordingFile(reader, path) != kFalse; }, &reason))
        << file.name;
    EXPECT_STREQ(reader.problem, "not a regular file") << file.name;
    EXPECT_NE(reason.find("not a regular file"), std::string::npos) << reason;
  }
}

TEST(RecordingWriter, AFailedWriteIsReportedAtTheEnd) {
  // /dev/full takes the open and fails every write.
  RecordingWriter writer;
  ASSERT_TRUE(openRecordingWriter(writer, "/dev/full", RecordingHeader{}));
  // No append is checked here; the writer has to remember a failed write until the finish reports
  // it.
  for (int32_t i = 0; i < 20000; ++i) appendRecord(writer, make(RecordKind::kTimer, {}, i));
  EXPECT_FALSE(finishRecordingWriter(writer, 0, 0));

  TemporaryFolder folder;
  EXPECT_FALSE(openRecordingWriter(writer, folder.file("no/such/folder.rec").c_str(),
                                   RecordingHeader{}));
  // Finishing after a failed opening must also answer false, though there is no file to complete.
  EXPECT_FALSE(finishRecordingWriter(writer, 0, 0));
}

}  // namespace
}  // namespace brindle
