// The strict recording reader: a full check at open, then records in order.
#include "platform/record/recording_reader.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace brindle {

namespace {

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
// name only the five outputs, screen sides are sane and match the request.
const char* payloadProblem(const Record& record) {
  const int32_t* w = record.words;
  switch (record.kind) {
    case RecordKind::kPoll:
      if (!isTruth(w[0])) return "a pollEvent result that is neither true nor false";
      if (w[0] == kFalse && (w[1] | w[2] | w[3] | w[4] | w[5]) != 0)
        return "an event recorded with a pollEvent that gave none";
      return nullptr;
    case RecordKind::kMouse:
      return (w[0] & ~31) != 0 ? "a getMouse output mask beyond the five outputs" : nullptr;
    case RecordKind::kScreenMode:
      if (!isTruth(w[6])) return "a screen mode result that is neither true nor false";
      if (w[6] == kFalse) return (w[7] | w[8]) != 0 ? "a size for a screen that failed" : nullptr;
      if (w[7] != w[0] || w[8] != w[1] || w[7] <= 0 || w[8] <= 0 ||
          w[7] > kMaxRecordedScreenSide || w[8] > kMaxRecordedScreenSide)
        return "a screen size that is not the one asked for";
      return nullptr;
    default:
      return nullptr;
  }
}

// Checks `size` bytes as a whole recording and fills in everything but the
// bytes themselves.
Truth checkRecording(RecordingReader& reader, const uint8_t* bytes, size_t size) {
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
  if (header.formatVersion != kRecordingFormatVersion)
    return refuse(reader, "a recording format version this reader does not read", 8);
  if (header.screenWidth < 0 || header.screenHeight < 0 || readU32(bytes + 24) != 0)
    return refuse(reader, "a damaged header", 16);

  size_t at = kRecordingHeaderBytes;
  uint32_t frames = 0;
  uint32_t records = 0;
  for (;;) {
    if (at == size) return refuse(reader, "the recording is cut short (no end record)", at);
    if (size - at < 3) return refuse(reader, "a record cut short", at);
    const uint8_t kind = bytes[at];
    const size_t length = static_cast<size_t>(bytes[at + 1]) | static_cast<size_t>(bytes[at + 2]) << 8;
    const size_t expected = recordPayloadBytes(kind);
    if (expected == 0) return refuse(reader, "an unknown record kind", at);
    if (length != expected) return refuse(reader, "a record length that does not fit its kind", at + 1);
    if (size - at < kRecordFramingBytes + length) return refuse(reader, "a record cut short", at);
    const size_t framed = 3 + length;
    if (readU32(bytes + at + framed) != recordingChecksum(bytes + at, framed))
      return refuse(reader, "a record's checksum does not match", at);
    const Record record = decodeRecordPayload(static_cast<RecordKind>(kind), bytes + at + 3);
    if (const char* problem = payloadProblem(record)) return refuse(reader, problem, at + 3);
    if (record.kind == RecordKind::kFrame) {
      if (static_cast<uint32_t>(record.words[0]) != frames + 1)
        return refuse(reader, "frame numbers out of order", at + 3);
      frames += 1;
    }
    if (record.kind == RecordKind::kEnd) {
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

  reader.header = header;
  reader.frameCount = frames;
  reader.recordCount = records;
  reader.position = kRecordingHeaderBytes;
  return kTrue;
}

}  // namespace

Truth openRecordingMemory(RecordingReader& reader, const uint8_t* bytes, size_t size) {
  if (!checkRecording(reader, bytes, size)) return kFalse;
  reader.bytes.assign(bytes, bytes + size);
  return kTrue;
}

Truth openRecordingFile(RecordingReader& reader, const char* fileName) {
  reader = RecordingReader{};
  if (!fileName) return refuse(reader, "no file name", 0);
  std::FILE* file = std::fopen(fileName, "rb");
  if (!file) return refuse(reader, "the file cannot be opened", 0);
  struct stat status {};
  if (fstat(fileno(file), &status) == 0 && S_ISDIR(status.st_mode)) {
    std::fclose(file);
    return refuse(reader, "a folder, not a file", 0);
  }
  if (fstat(fileno(file), &status) == 0 && S_ISREG(status.st_mode) &&
      static_cast<uint64_t>(status.st_size) > kMaxRecordingBytes) {
    std::fclose(file);
    return refuse(reader, "the file is too large", kMaxRecordingBytes);
  }
  // Read in steps, so a file larger than the limit is refused before it is
  // held, and a file that is not a regular one (a pipe) still reads.
  std::vector<uint8_t> bytes;
  uint8_t chunk[65536];
  bool tooLarge = false;
  for (;;) {
    const size_t got = std::fread(chunk, 1, sizeof chunk, file);
    if (got == 0) break;
    if (bytes.size() + got > kMaxRecordingBytes) {
      tooLarge = true;
      break;
    }
    bytes.insert(bytes.end(), chunk, chunk + got);
  }
  const bool readError = std::ferror(file) != 0;
  std::fclose(file);
  if (tooLarge) return refuse(reader, "the file is too large", kMaxRecordingBytes);
  if (readError) return refuse(reader, "the file cannot be read", bytes.size());
  if (!checkRecording(reader, bytes.data(), bytes.size())) return kFalse;
  reader.bytes = std::move(bytes);
  return kTrue;
}

Truth nextRecord(RecordingReader& reader, Record& record) {
  if (reader.bytes.empty() || reader.position + kRecordFramingBytes > reader.bytes.size())
    return kFalse;
  const uint8_t* at = reader.bytes.data() + reader.position;
  const RecordKind kind = static_cast<RecordKind>(at[0]);
  if (kind == RecordKind::kEnd) return kFalse;
  record = decodeRecordPayload(kind, at + 3);
  reader.position += kRecordFramingBytes + recordPayloadBytes(at[0]);
  return kTrue;
}

void rewindRecording(RecordingReader& reader) {
  if (!reader.bytes.empty()) reader.position = kRecordingHeaderBytes;
}

}  // namespace brindle
