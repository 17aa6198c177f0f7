// The strict recording reader. Opening a recording checks all of it (header,
// version, every record's kind, length and checksum, frame numbering, the end
// record and nothing after it) before a single record is handed out, so a
// replay never starts on a damaged file. A file is held whole in memory, up
// to kMaxRecordingBytes; nothing else is allocated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/record/recording_format.h"

namespace brindle {

struct RecordingReader {
  std::vector<uint8_t> bytes;
  RecordingHeader header;
  uint32_t frameCount = 0;   // kFrame records
  uint32_t recordCount = 0;  // records before the end record
  size_t position = 0;       // offset of the next record nextRecord reads
  // Why the last open failed (a fixed text; null after a good open) and at
  // which byte of the file.
  const char* problem = nullptr;
  size_t problemOffset = 0;
};

// Takes a copy of `size` bytes and checks them; false (with `problem` set)
// when they are not a whole, undamaged recording of this format version.
Truth openRecordingMemory(RecordingReader& reader, const uint8_t* bytes, size_t size);

// The same for a file, read whole; false when it cannot be read or is too
// large, with `problem` set.
Truth openRecordingFile(RecordingReader& reader, const char* fileName);

// The next record before the end record; false once they are all read.
Truth nextRecord(RecordingReader& reader, Record& record);

// Records are read again from the first.
void rewindRecording(RecordingReader& reader);

}  // namespace brindle
