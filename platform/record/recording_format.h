// The recording format: a header, then records, all little-endian.
//
// Header, 32 bytes: the magic "BRNDLREC"; format version (u32); engine
// version (u32, major << 16 | minor << 8 | patch); screen width and height
// (i32, 0 when no screen had been opened when the recording ended); a
// reserved word (0); the CRC-32 of the 28 bytes before it.
//
// Record: kind (u8), payload length (u16), payload, CRC-32 (u32) of kind,
// length and payload. Every kind has one payload length, except a pad's name,
// whose length is bounded and told again inside the payload; anything else
// is a damaged file. The last record is kEnd, and nothing follows it.
//
// Version 2 added the pad and audio kinds (10 to 15). A version-1 recording
// is still read: it has none of them (its recorder answered those calls
// itself, with no pad and no audio output), and a replay answers them the
// same way.
#pragma once

#include <cstddef>
#include <cstdint>

#include "platform/platform.h"

namespace brindle {

constexpr char kRecordingMagic[8] = {'B', 'R', 'N', 'D', 'L', 'R', 'E', 'C'};
constexpr uint32_t kRecordingFormatVersion = 2;
// The oldest version the reader still reads.
constexpr uint32_t kOldestRecordingFormatVersion = 1;
constexpr size_t kRecordingHeaderBytes = 32;
// Kind, length and checksum around each payload.
constexpr size_t kRecordFramingBytes = 7;
// A reader refuses files larger than this rather than hold them in memory.
constexpr size_t kMaxRecordingBytes = size_t{1} << 30;
// The largest screen side a recording may name (the SDL backend's limit).
constexpr int32_t kMaxRecordedScreenSide = 16384;
// The longest pad name recorded, in bytes; a longer one is cut (at a UTF-8
// character's start) and the game gets the cut name too, so the recording
// and its replay agree.
constexpr int32_t kMaxRecordedPadNameBytes = 255;
// Most channels an opened audio output may have in a recording.
constexpr int32_t kMaxRecordedAudioChannels = 8;
// Most frames the audio output may have pulled, over all its openings, in
// one recording (about 24 hours at 48 kHz): a replay mixes them all again,
// so a hostile file must not ask for more.
constexpr uint64_t kMaxRecordedAudioFrames = uint64_t{1} << 32;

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
  // Version 2 on.
  kPadCount = 10,     // i32 padCount's result
  kPadName = 11,      // i32 player, i32 a name given (truth), i32 name bytes n, then n bytes (no NUL)
  kPadRumble = 12,    // i32 player, low, high, milliseconds, then padRumble's result
  kPadMappings = 13,  // i32 addPadMappings's result (the file name is not kept)
  kAudioOpen = 14,    // i32 rate, channels, then openAudio's result
  kAudioIsOpen = 15,  // i32 audioIsOpen's result, u64 frames pulled since the output opened
};

// The largest framed record.
constexpr size_t kMaxRecordBytes = kRecordFramingBytes + 12 + kMaxRecordedPadNameBytes;

// Whether recordings of format `version` have records of `kind`.
bool recordKindKnown(uint32_t version, uint8_t kind);
// Whether a record of `kind` may have a payload of `length` bytes in a
// recording of format `version`.
bool recordLengthFits(uint32_t version, uint8_t kind, size_t length);

// One record, decoded. Only the fields of its kind are meaningful.
struct Record {
  RecordKind kind = RecordKind::kEnd;
  double real = 0.0;       // kTimer, kSeed, kRandom's value
  int32_t words[9] = {};   // the i32 words in payload order (kRandom: n; kFrame, kEnd: u32s)
  uint64_t hash = 0;       // kFrame; kAudioIsOpen's frames pulled
  // kPadName: the name's bytes (words[2] of them), not NUL-terminated.
  char text[kMaxRecordedPadNameBytes] = {};
};

// Payload bytes of `record` (for kPadName, with its words[2] name bytes).
size_t recordPayloadBytes(const Record& record);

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
// kRecordFramingBytes + recordPayloadBytes(record); yields the count written.
size_t encodeRecord(const Record& record, uint8_t* out);

// The payload of a record of `kind`, `length` bytes already checked to fit
// its kind, decoded.
Record decodeRecordPayload(RecordKind kind, const uint8_t* payload, size_t length);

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
