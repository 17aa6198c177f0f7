// libFuzzer target over the recording reader: any bytes are checked at open
// and, when accepted, read record by record and described as a replay would
// report them. Nothing may crash, read out of bounds or allocate more than
// the input.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/record/recording_reader.h"
#include "platform/replay/replay_backend.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  brindle::RecordingReader reader;
  if (!brindle::openRecordingMemory(reader, data, size)) {
    if (!reader.problem || reader.problemOffset > size) __builtin_trap();
    return 0;
  }
  brindle::Record record;
  uint32_t records = 0;
  size_t described = 0;
  while (brindle::nextRecord(reader, record)) {
    described += brindle::describeRecord(record).size();
    records += 1;
  }
  // An accepted file hands out exactly the records it counted.
  if (records != reader.recordCount) __builtin_trap();
  return described == SIZE_MAX ? 1 : 0;
}
