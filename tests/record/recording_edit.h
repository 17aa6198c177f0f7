// Test helpers: a recording as a list of records that a test can change and
// write back (framing, checksums and the end record made afresh), and a
// child process to run a game in (the engine runs once per program).
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/record/recording_format.h"

namespace brindle::record_test {

struct EditableRecording {
  RecordingHeader header;
  std::vector<Record> records;  // the end record left out
};

// Reads a whole, undamaged recording; false otherwise.
bool loadEditable(const std::string& fileName, EditableRecording& recording);
// The recording's bytes, with a fresh end record.
std::vector<uint8_t> encodeEditable(const EditableRecording& recording);
bool saveEditable(const std::string& fileName, const EditableRecording& recording);

// The number of the frame record `index` falls in (frames ended before it + 1).
uint32_t frameOfRecord(const EditableRecording& recording, size_t index);
// Index of the first record matching `test` from `from` on; -1 when none.
int64_t findRecord(const EditableRecording& recording,
                   const std::function<bool(const Record&)>& test, size_t from = 0);

struct ChildResult {
  int status = -1;     // exit status, or -1 when it did not exit
  std::string output;  // what it wrote to standard error
};
// Runs `body` in a child process (its exit status: body's result), up to
// 60 seconds.
ChildResult runInChild(const std::function<int()>& body);

// Float samples to a file and back (raw, native order), to carry what a
// child process heard to the test; false, or nothing, on failure.
bool saveSamples(const std::string& fileName, const std::vector<float>& samples);
std::vector<float> loadSamples(const std::string& fileName);

// A fresh, empty temporary folder, removed with everything in it when the
// object goes.
class TemporaryFolder {
 public:
  TemporaryFolder();
  ~TemporaryFolder();
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

 private:
  std::string path_;
};

}  // namespace brindle::record_test
