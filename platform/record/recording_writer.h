// Writes a recording as it is made: the header first, records gathered in a
// buffer and written out in blocks, then the end record and the header
// patched with the screen size. Once a write fails nothing more is written
// and finishing yields false.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/record/recording_format.h"

namespace brindle {

struct RecordingWriter {
  std::FILE* file = nullptr;
  std::vector<uint8_t> buffer;
  uint32_t records = 0;
  uint32_t frames = 0;
  bool failed = false;
};

// Bytes gathered before they are written out.
constexpr size_t kRecordingWriteBlock = 64 * 1024;

// Creates (or replaces) `fileName` and writes the header; false when it
// cannot be created.
Truth openRecordingWriter(RecordingWriter& writer, const char* fileName,
                          const RecordingHeader& header);

// Appends one record (counting kFrame records as frames).
void appendRecord(RecordingWriter& writer, const Record& record);

// Appends the end record, writes everything, puts the screen size into the
// header and closes the file; false when any write failed.
Truth finishRecordingWriter(RecordingWriter& writer, int32_t screenWidth, int32_t screenHeight);

}  // namespace brindle
