// The recording writer: buffered appends, then the end record and the header.
#include "platform/record/recording_writer.h"

namespace brindle {

namespace {

// Gathers the header and records in one buffer and hands it to the file in blocks.
// openRecordingWriter puts a first header in the buffer, appendRecord adds to it, and
// finishRecordingWriter flushes and then overwrites the header at offset 0. A failed write sets
// failed, after which records are dropped and finishing yields false.
void writeOut(RecordingWriter& writer) {
  if (!writer.failed && !writer.buffer.empty() &&
      std::fwrite(writer.buffer.data(), 1, writer.buffer.size(), writer.file) !=
          writer.buffer.size())
    writer.failed = true;
  writer.buffer.clear();
}

}  // namespace

Truth openRecordingWriter(RecordingWriter& writer, const char* fileName,
                          const RecordingHeader& header) {
  // The assignment drops a FILE pointer without closing it, so an earlier recording has to be
  // finished first.
  writer = RecordingWriter{};
  if (!fileName) return kFalse;
  writer.file = std::fopen(fileName, "wb");
  if (!writer.file) return kFalse;
  // An append starts below 65536 bytes and adds at most 43, so 64 spare bytes prevent
  // reallocation.
  writer.buffer.reserve(kRecordingWriteBlock + 64);
  writer.buffer.resize(kRecordingHeaderBytes);
  encodeRecordingHeader(header, writer.buffer.data());
  return kTrue;
}

void appendRecord(RecordingWriter& writer, const Record& record) {
  if (!writer.file || writer.failed) return;
  const size_t at = writer.buffer.size();
  writer.buffer.resize(at + kRecordFramingBytes +
                       recordPayloadBytes(static_cast<uint8_t>(record.kind)));
  encodeRecord(record, writer.buffer.data() + at);
  writer.records += 1;
  if (record.kind == RecordKind::kFrame) writer.frames += 1;
  if (writer.buffer.size() >= kRecordingWriteBlock) writeOut(writer);
}

Truth finishRecordingWriter(RecordingWriter& writer, int32_t screenWidth, int32_t screenHeight) {
  if (!writer.file) return kFalse;
  Record end;
  end.kind = RecordKind::kEnd;
  // Both counts are taken before appendRecord counts the end record itself, as the reader's check
  // expects.
  end.words[0] = static_cast<int32_t>(writer.frames);
  end.words[1] = static_cast<int32_t>(writer.records);
  appendRecord(writer, end);
  writeOut(writer);
  RecordingHeader header;
  header.engineVersion = recordingEngineVersion();
  header.screenWidth = screenWidth > 0 ? screenWidth : 0;
  header.screenHeight = screenHeight > 0 ? screenHeight : 0;
  uint8_t bytes[kRecordingHeaderBytes];
  encodeRecordingHeader(header, bytes);
  if (std::fseek(writer.file, 0, SEEK_SET) != 0 ||
      std::fwrite(bytes, 1, sizeof bytes, writer.file) != sizeof bytes)
    writer.failed = true;
  // Closing flushes stdio's own buffer, so a full disk may show up only here.
  if (std::fclose(writer.file) != 0) writer.failed = true;
  writer.file = nullptr;
  const bool ok = !writer.failed;
  writer = RecordingWriter{};
  return ok ? kTrue : kFalse;
}

}  // namespace brindle
