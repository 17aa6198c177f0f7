// record_edit IN OUT: copies the recording IN to OUT with its third polled
// pointer move shifted 60 pixels sideways (towards the middle of a 640-wide
// screen) and prints "FRAME HASH": the frame that move falls in and that
// frame's recorded screen hash, as the replay must report them. Status 1
// when IN cannot be read or has fewer than three pointer moves.
#include <cinttypes>
#include <cstdio>

#include "tests/record/recording_edit.h"

int main(int argc, char** argv) {
  using namespace brindle;
  if (argc != 3) {
    std::fprintf(stderr, "usage: record_edit IN OUT\n");
    return 2;
  }
  record_test::EditableRecording recording;
  if (!record_test::loadEditable(argv[1], recording)) {
    std::fprintf(stderr, "record_edit: %s is not a readable recording\n", argv[1]);
    return 1;
  }
  int32_t moves = 0;
  for (size_t i = 0; i < recording.records.size(); ++i) {
    Record& r = recording.records[i];
    if (r.kind != RecordKind::kPoll || r.words[0] != kTrue || r.words[1] != kMouseMove ||
        ++moves != 3)
      continue;
    r.words[2] += r.words[2] < 320 ? 60 : -60;
    const int64_t frame = record_test::findRecord(
        recording, [](const Record& f) { return f.kind == RecordKind::kFrame; }, i);
    if (frame < 0 || !record_test::saveEditable(argv[2], recording)) break;
    std::printf("%u %016" PRIx64 "\n", record_test::frameOfRecord(recording, i),
                recording.records[frame].hash);
    return 0;
  }
  std::fprintf(stderr, "record_edit: no third pointer move to edit\n");
  return 1;
}
