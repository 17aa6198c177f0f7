// Encoding and decoding of the recording's header and records.
#include "platform/record/recording_format.h"

#include <zlib.h>

#include <cstring>

#ifndef BRINDLE_ENGINE_VERSION_NUMBER
// Turns recording headers and records into little-endian bytes and back, keeping no state between
// calls. Encoding looks up a kind's payload length, writes it in front of the payload and closes
// with a CRC-32 over both. Decoding takes a payload alone, so its caller must have checked framing
// and checksum first. encodeRecord, decodeRecordPayload, recordPayloadBytes and wordCount each
// hold part of a kind's layout, so they have to change together.
#define BRINDLE_ENGINE_VERSION_NUMBER 0
#endif

namespace brindle {

namespace {

uint64_t readU64(const uint8_t* p) {
  // The low word comes first. The upper half is widened before the shift, because shifting a
  // 32-bit value by 32 is undefined.
  return static_cast<uint64_t>(readU32(p)) | static_cast<uint64_t>(readU32(p + 4)) << 32;
}
void writeU64(uint8_t* p, uint64_t v) {
  writeU32(p, static_cast<uint32_t>(v));
  writeU32(p + 4, static_cast<uint32_t>(v >> 32));
}
double readF64(const uint8_t* p) {
  const uint64_t bits = readU64(p);
  double value;
  // Copying the bit pattern brings back the exact double, signed zero and NaN bits included.
  std::memcpy(&value, &bits, sizeof value);
  return value;
}
void writeF64(uint8_t* p, double value) {
  uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  writeU64(p, bits);
}

// The i32 words each kind carries after its leading f64, if any.
int32_t wordCount(RecordKind kind) {
  // encodeRecord and decodeRecordPayload call this from their default branch, for kinds made of
  // words alone. There, four times the count must equal recordPayloadBytes, as 9 * 4 = 36 for
  // kScreenMode.
  switch (kind) {
    case RecordKind::kPoll:
    case RecordKind::kMouse:
      return 6;
    case RecordKind::kRandom:
      return 1;
    case RecordKind::kScreenMode:
      return 9;
    case RecordKind::kNextMode:
    case RecordKind::kEnd:
      return 2;
    case RecordKind::kFrame:
      return 1;
    default:
      return 0;
  }
}

}  // namespace

size_t recordPayloadBytes(uint8_t kind) {
  switch (static_cast<RecordKind>(kind)) {
    case RecordKind::kTimer:
    case RecordKind::kSeed:
      return 8;
    case RecordKind::kPoll:
    case RecordKind::kMouse:
      return 24;
    case RecordKind::kRandom:
      return 12;
    case RecordKind::kScreenMode:
      return 36;
    case RecordKind::kNextMode:
    case RecordKind::kEnd:
      return 8;
    case RecordKind::kFrame:
      return 12;
  }
  return 0;
}

uint32_t recordingEngineVersion() { return BRINDLE_ENGINE_VERSION_NUMBER; }

uint32_t recordingChecksum(const uint8_t* bytes, size_t size) {
  uLong crc = crc32(0L, Z_NULL, 0);
  // zlib takes at most uInt bytes per call; records are far smaller.
  return static_cast<uint32_t>(crc32(crc, bytes, static_cast<uInt>(size)));
}

void encodeRecordingHeader(const RecordingHeader& header, uint8_t out[kRecordingHeaderBytes]) {
  std::memcpy(out, kRecordingMagic, sizeof kRecordingMagic);
  writeU32(out + 8, header.formatVersion);
  writeU32(out + 12, header.engineVersion);
  writeU32(out + 16, static_cast<uint32_t>(header.screenWidth));
  writeU32(out + 20, static_cast<uint32_t>(header.screenHeight));
  writeU32(out + 24, 0);
  // The checksum goes last, since it covers the 28 bytes written above.
  writeU32(out + 28, recordingChecksum(out, 28));
}

// A kSeed record starts with the bytes 04 08 00, holds 8 payload bytes, puts its checksum at
// offset 11 and yields 15.
size_t encodeRecord(const Record& record, uint8_t* out) {
  const size_t payloadBytes = recordPayloadBytes(static_cast<uint8_t>(record.kind));
  out[0] = static_cast<uint8_t>(record.kind);
  out[1] = static_cast<uint8_t>(payloadBytes);
  out[2] = static_cast<uint8_t>(payloadBytes >> 8);
  uint8_t* p = out + 3;
  switch (record.kind) {
    case RecordKind::kTimer:
    case RecordKind::kSeed:
      writeF64(p, record.real);
      break;
    case RecordKind::kRandom:
      // The word precedes the double here, which puts the f64 at payload offset 4.
      writeU32(p, static_cast<uint32_t>(record.words[0]));
      writeF64(p + 4, record.real);
      break;
    case RecordKind::kFrame:
      writeU32(p, static_cast<uint32_t>(record.words[0]));
      writeU64(p + 4, record.hash);
      break;
    default:
      for (int32_t i = 0; i < wordCount(record.kind); ++i)
        writeU32(p + 4 * i, static_cast<uint32_t>(record.words[i]));
      break;
  }
  writeU32(p + payloadBytes, recordingChecksum(out, 3 + payloadBytes));
  return kRecordFramingBytes + payloadBytes;
}

Record decodeRecordPayload(RecordKind kind, const uint8_t* p) {
  Record record;
  record.kind = kind;
  switch (kind) {
    case RecordKind::kTimer:
    case RecordKind::kSeed:
      record.real = readF64(p);
      break;
    case RecordKind::kRandom:
      record.words[0] = static_cast<int32_t>(readU32(p));
      record.real = readF64(p + 4);
      break;
    case RecordKind::kFrame:
      record.words[0] = static_cast<int32_t>(readU32(p));
      record.hash = readU64(p + 4);
      break;
    default:
      for (int32_t i = 0; i < wordCount(kind); ++i)
        record.words[i] = static_cast<int32_t>(readU32(p + 4 * i));
      break;
  }
  return record;
}

}  // namespace brindle
