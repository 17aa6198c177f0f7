// The recording format: a header, then records, all little-endian.
//
// Header, 32 bytes: the magic "BRNDLREC"; format version (u32); engine
// version (u32, major << 16 | minor << 8 | patch); screen width and height
// (i32, 0 when no screen had been opened when the recording ended); a
// reserved word (0); the CRC-32 of the 28 bytes before it.
//
// Record: kind (u8), payload length (u16), payload, CRC-32 (u32) of kind,
// length and payload. Every kind has one payload length; anything else is a
// damaged file. The last record is kEnd, and nothing follows it.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace brindle {

constexpr char kRecordingMagic[8] = {'B', 'R', 'N', 'D', 'L', 'R', 'E', 'C'};
constexpr uint32_t kRecordingFormatVersion = 1;
constexpr size_t kRecordingHeaderBytes = 32;
// Kind, length and checksum around each payload.
constexpr size_t kRecordFramingBytes = 7;
// A reader refuses files larger than this rather than hold them in memory.
constexpr size_t kMaxRecordingBytes = size_t{1} << 30;
// The largest screen side a recording may name (the SDL backend's limit).
constexpr int32_t kMaxRecordedScreenSide = 16384;

// What each record holds. Payload words in order.
enum class RecordKind : uint8_t {
  kTimer = 1,       // f64 seconds timerSeconds gave
  kPoll = 2,        // i32 pollEvent result, the event's five words (0 without one)
  kMouse = 3,       // i32 mask of the outputs asked for (bit i: output i), x, y, wheel, buttons, clip
  kSeed = 4,        // f64 seedRandom's seed
  kRandom = 5,      // i32 n, f64 randomNumber's value
  kScreenMode = 6,  // i32 the six setScreenMode arguments, then the screen: exists (truth), width, height
  kNextMode = 7,    // i32 depth, i32 nextScreenMode's result
  kFrame = 8,       // u32 frame number (from 1), u64 hash of the screen at the frame's end
  kEnd = 9,         // u32 frames, u32 records before this one
};

// Payload bytes of `kind`; 0 for a kind the format does not have.
size_t recordPayloadBytes(uint8_t kind);

// One record, decoded. Only the fields of its kind are meaningful.
struct Record {
  RecordKind kind = RecordKind::kEnd;
  double real = 0.0;       // kTimer, kSeed, kRandom's value
  int32_t words[9] = {};   // the i32 words in payload order (kRandom: n; kFrame, kEnd: u32s)
  uint64_t hash = 0;       // kFrame
};

struct RecordingHeader {
  uint32_t formatVersion = kRecordingFormatVersion;
  uint32_t engineVersion = 0;
  int32_t screenWidth = 0;
  int32_t screenHeight = 0;
};

// The engine version this build writes.
uint32_t recordingEngineVersion();

// Header bytes for `header`.
void encodeRecordingHeader(const RecordingHeader& header, uint8_t out[kRecordingHeaderBytes]);

// The framed bytes of `record` into `out`, which holds at least
// kRecordFramingBytes + the kind's payload; yields the count written.
size_t encodeRecord(const Record& record, uint8_t* out);

// The payload of a record of `kind` (already checked for length) decoded.
Record decodeRecordPayload(RecordKind kind, const uint8_t* payload);

// CRC-32 of `size` bytes.
uint32_t recordingChecksum(const uint8_t* bytes, size_t size);

// Little-endian access.
inline uint32_t readU32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
         static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
}
inline void writeU32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
}

}  // namespace brindle
