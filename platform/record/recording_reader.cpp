// The strict recording reader: a full check at open, then records in order.
#include "platform/record/recording_reader.h"

#include <cstdio>
#include <cstring>
#include <utility>

#include "platform/last_error.h"
#include "platform/regular_file.h"

namespace brindle {

namespace {

// Checks a whole recording once, then steps through its records with no further checking. Both
// open functions run checkRecording, which resets the reader, walks the bytes from header to end
// record and sets header, counts and position when all of it has passed; the bytes are stored
// after that. A failed check ends in refuse, which empties the reader, keeps the reason and its
// byte offset, and hands back kFalse to be returned directly. An emptied reader makes nextRecord
// yield false, so an open must succeed before records can be read.
Truth refuse(RecordingReader& reader, const char* problem, size_t offset) {
  reader.bytes.clear();
  reader.bytes.shrink_to_fit();
  reader.problem = problem;
  reader.problemOffset = offset;
  reader.position = 0;
  reader.frameCount = 0;
  reader.recordCount = 0;
  return kFalse;
}

bool isTruth(int32_t value) { return value == kTrue || value == kFalse; }

// Words a replay relies on, beyond the framing: truths are -1 or 0, masks
// name only the five outputs, screen sides are sane and match the request,
// a pad's name is as long as its record says and holds no NUL.
const char* payloadProblem(const Record& record, size_t length) {
  const int32_t* w = record.words;
  switch (record.kind) {
    case RecordKind::kPoll:
      if (!isTruth(w[0])) return "a pollEvent result that is neither true nor false";
      if (w[0] == kFalse && (w[1] | w[2] | w[3] | w[4] | w[5]) != 0)
        return "an event recorded with a pollEvent that gave none";
      return nullptr;
    case RecordKind::kMouse:
      // ~31 leaves out bits 0 to 4, so a mask of 31 passes while 32, or a negative word, is
      // refused.
      return (w[0] & ~31) != 0 ? "a getMouse output mask beyond the five outputs" : nullptr;
    case RecordKind::kScreenMode:
      if (!isTruth(w[6])) return "a screen mode result that is neither true nor false";
      if (w[6] == kFalse) return (w[7] | w[8]) != 0 ? "a size for a screen that failed" : nullptr;
      if (w[7] != w[0] || w[8] != w[1] || w[7] <= 0 || w[8] <= 0 ||
          w[7] > kMaxRecordedScreenSide || w[8] > kMaxRecordedScreenSide)
        return "a screen size that is not the one asked for";
      return nullptr;
    case RecordKind::kPadCount:
      return w[0] < 0 ? "a negative pad count" : nullptr;
    case RecordKind::kPadName:
      if (!isTruth(w[1])) return "a pad name's presence that is neither true nor false";
      // The three words before the text take 12 bytes, so a 20-byte payload must state 8. A length
      // under 12 would wrap to a value above the int32_t range and never match. This has to come
      // before memchr, which scans w[2] bytes.
      if (w[2] < 0 || static_cast<size_t>(w[2]) != length - 12)
        return "a pad name whose length is not its record's";
      if (w[1] == kFalse && w[2] != 0) return "a name for a pad that has none";
      // A negative player number is accepted when the record says there was no name.
      if (w[1] != kFalse && w[0] < 0) return "a name for a negative player number";
      if (std::memchr(record.text, 0, static_cast<size_t>(w[2])) != nullptr)
        return "a pad name with a NUL byte in it";
      return nullptr;
    case RecordKind::kPadRumble:
      return isTruth(w[4]) ? nullptr : "a padRumble result that is neither true nor false";
    case RecordKind::kPadMappings:
      return isTruth(w[0]) ? nullptr : "an addPadMappings result that is neither true nor false";
    case RecordKind::kAudioOpen:
      if (!isTruth(w[2])) return "an openAudio result that is neither true nor false";
      // The ranges apply to an open that succeeded; a failed one may carry other rates and channel
      // counts.
      if (w[2] != kFalse && (w[0] <= 0 || w[1] <= 0 || w[1] > kMaxRecordedAudioChannels))
        return "an audio output opened with a rate or channel count it cannot have";
      return nullptr;
    case RecordKind::kAudioIsOpen:
      if (!isTruth(w[0])) return "an audioIsOpen result that is neither true nor false";
      if (w[0] == kFalse && record.hash != 0) return "frames pulled from a closed audio output";
      return nullptr;
    default:
      return nullptr;
  }
}

// The audio output's state along the records: a replay pulls again the
// frames each audioIsOpen record says were pulled, so they only grow while
// the output is open, only an open output has them, and all of them together
// stay within kMaxRecordedAudioFrames.
struct AudioTrack {
  bool open = false;
  uint64_t pulled = 0;      // since the output opened
  uint64_t pulledBefore = 0;  // in earlier openings
};

// Follows one record at a time, so checkRecording has to pass the records in file order with the
// same AudioTrack.
const char* audioProblem(AudioTrack& audio, const Record& record) {
  if (record.kind == RecordKind::kAudioOpen) {
    // Reopening moves the previous opening's frames into the running total, and a failed open does
    // so too: 1000 frames pulled earlier give pulledBefore 1000 and pulled 0.
    audio.pulledBefore += audio.pulled;
    audio.pulled = 0;
    audio.open = record.words[2] != kFalse;
    return nullptr;
  }
  if (record.kind != RecordKind::kAudioIsOpen) return nullptr;
  if (record.words[0] == kFalse) {
    audio.open = false;
    return nullptr;
  }
  if (!audio.open) return "an audio output open that was never opened";
  if (record.hash < audio.pulled) return "fewer audio frames pulled than before";
  // record.hash counts frames since the output opened, not since the last record, so it replaces
  // pulled below. The subtraction cannot wrap: this check holds pulledBefore + pulled within the
  // limit, and opening merely moves frames from one to the other.
  if (record.hash > kMaxRecordedAudioFrames - audio.pulledBefore)
    return "more audio frames pulled than a recording may hold";
  audio.pulled = record.hash;
  return nullptr;
}

// Checks `size` bytes as a whole recording and fills in everything but the
// bytes themselves.
Truth checkRecording(RecordingReader& reader, const uint8_t* bytes, size_t size) {
  // The reset comes before bytes is read, so bytes must not point into reader.bytes.
  reader = RecordingReader{};
  if (size == 0 || !bytes) return refuse(reader, "the file is empty", 0);
  if (size > kMaxRecordingBytes) return refuse(reader, "the file is too large", 0);
  if (size < kRecordingHeaderBytes) return refuse(reader, "the header is cut short", size);
  if (std::memcmp(bytes, kRecordingMagic, sizeof kRecordingMagic) != 0)
    return refuse(reader, "not a Brindlecore recording", 0);
  if (readU32(bytes + 28) != recordingChecksum(bytes, 28))
    return refuse(reader, "the header's checksum does not match", 28);
  RecordingHeader header;
  header.formatVersion = readU32(bytes + 8);
  header.engineVersion = readU32(bytes + 12);
  header.screenWidth = static_cast<int32_t>(readU32(bytes + 16));
  header.screenHeight = static_cast<int32_t>(readU32(bytes + 20));
  if (header.formatVersion < kOldestRecordingFormatVersion ||
      header.formatVersion > kRecordingFormatVersion)
    return refuse(reader, "a recording format version this reader does not read", 8);
  if (header.screenWidth < 0 || header.screenHeight < 0 || readU32(bytes + 24) != 0)
    return refuse(reader, "a damaged header", 16);

  size_t at = kRecordingHeaderBytes;
  uint32_t frames = 0;
  uint32_t records = 0;
  AudioTrack audio;
  // at is the offset of the current record and never passes size, so size - at cannot wrap.
  for (;;) {
    if (at == size) return refuse(reader, "the recording is cut short (no end record)", at);
    if (size - at < 3) return refuse(reader, "a record cut short", at);
    const uint8_t kind = bytes[at];
    const size_t length = static_cast<size_t>(bytes[at + 1]) | static_cast<size_t>(bytes[at + 2]) << 8;
    if (!recordKindKnown(header.formatVersion, kind))
      return refuse(reader, "an unknown record kind", at);
    if (!recordLengthFits(header.formatVersion, kind, length))
      return refuse(reader, "a record length that does not fit its kind", at + 1);
    // The two length bytes can state up to 65535; this keeps the checksum and payload reads inside
    // the buffer. A length of 36 needs 43 bytes left.
    if (size - at < kRecordFramingBytes + length) return refuse(reader, "a record cut short", at);
    const size_t framed = 3 + length;
    if (readU32(bytes + at + framed) != recordingChecksum(bytes + at, framed))
      return refuse(reader, "a record's checksum does not match", at);
    const Record record =
        decodeRecordPayload(static_cast<RecordKind>(kind), bytes + at + 3, length);
    if (const char* problem = payloadProblem(record, length))
      return refuse(reader, problem, at + 3);
    if (const char* problem = audioProblem(audio, record)) return refuse(reader, problem, at + 3);
    if (record.kind == RecordKind::kFrame) {
      // Numbering starts at 1 with no gaps or repeats: after two frames the next must carry 3.
      if (static_cast<uint32_t>(record.words[0]) != frames + 1)
        return refuse(reader, "frame numbers out of order", at + 3);
      frames += 1;
    }
    if (record.kind == RecordKind::kEnd) {
      // records has not counted the end record, as the loop breaks before the increment. One seed
      // and two frames need the words 2 and 3.
      if (static_cast<uint32_t>(record.words[0]) != frames ||
          static_cast<uint32_t>(record.words[1]) != records)
        return refuse(reader, "the end record's counts do not match the records", at + 3);
      if (at + kRecordFramingBytes + length != size)
        return refuse(reader, "bytes after the end record", at + kRecordFramingBytes + length);
      break;
    }
    if (records == UINT32_MAX) return refuse(reader, "too many records", at);
    records += 1;
    at += kRecordFramingBytes + length;
  }

  // Reached through the break at a valid end record alone, so a refused recording leaves these
  // fields at their defaults.
  reader.header = header;
  reader.frameCount = frames;
  reader.recordCount = records;
  reader.position = kRecordingHeaderBytes;
  return kTrue;
}

}  // namespace

Truth openRecordingMemory(RecordingReader& reader, const uint8_t* bytes, size_t size) {
  // The caller's bytes are checked in place, so a refused recording is never copied.
  if (!checkRecording(reader, bytes, size)) return kFalse;
  reader.bytes.assign(bytes, bytes + size);
  return kTrue;
}

Truth openRecordingFile(RecordingReader& reader, const char* fileName) {
  reader = RecordingReader{};
  // Only a regular file, opened without blocking: a FIFO would wait for a
  // writer forever, a device could be read without end.
  FileRefusal refusal = FileRefusal::kNone;
  int64_t size = 0;
  std::FILE* file = openRegularFile(fileName, "recording", static_cast<int64_t>(kMaxRecordingBytes),
                                    &size, &refusal);
  if (!file) {
    switch (refusal) {
      case FileRefusal::kFolder: return refuse(reader, "a folder, not a file", 0);
      case FileRefusal::kNotRegular: return refuse(reader, "not a regular file", 0);
      case FileRefusal::kTooLarge:
        return refuse(reader, "the file is too large", kMaxRecordingBytes);
      default: return refuse(reader, fileName ? "the file cannot be opened" : "no file name", 0);
    }
  }
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  // An empty file skips the read and goes on to checkRecording, which refuses it as empty.
  const size_t got = size > 0 ? std::fread(bytes.data(), 1, bytes.size(), file) : 0;
  std::fclose(file);
  if (got != bytes.size()) {
    setLastError("recording: %s: cannot be read", fileName);
    return refuse(reader, "the file cannot be read", got);
  }
  if (!checkRecording(reader, bytes.data(), bytes.size())) {
    setLastError("recording: %s: %s (at byte %zu)", fileName, reader.problem, reader.problemOffset);
    return kFalse;
  }
  // Moving avoids a second copy of up to 1 GiB. It must follow checkRecording, whose reset would
  // drop the bytes. position is an offset, so it stays valid.
  reader.bytes = std::move(bytes);
  return kTrue;
}

// Lengths and checksums are not looked at again here; this relies on the checks made at open and
// on bytes staying unchanged since. On false, record is left as it was.
Truth nextRecord(RecordingReader& reader, Record& record) {
  if (reader.bytes.empty() || reader.position + kRecordFramingBytes > reader.bytes.size())
    return kFalse;
  const uint8_t* at = reader.bytes.data() + reader.position;
  const RecordKind kind = static_cast<RecordKind>(at[0]);
  // position stays on the end record, so later calls keep yielding false until rewindRecording.
  if (kind == RecordKind::kEnd) return kFalse;
  const size_t length = static_cast<size_t>(at[1]) | static_cast<size_t>(at[2]) << 8;
  record = decodeRecordPayload(kind, at + 3, length);
  reader.position += kRecordFramingBytes + length;
  return kTrue;
}

void rewindRecording(RecordingReader& reader) {
  if (!reader.bytes.empty()) reader.position = kRecordingHeaderBytes;
}

}  // namespace brindle
