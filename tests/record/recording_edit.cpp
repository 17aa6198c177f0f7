// Test helpers: editable recordings, child processes, temporary folders.
#include "tests/record/recording_edit.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/record/recording_reader.h"

namespace brindle::record_test {

// Turns recordings into record lists that a test can change and write back, and gives tests a
// child process, a scratch folder and raw sample files. Loading goes through the strict reader, so
// damage is refused before the caller's list is touched. Encoding frames the records again and
// counts them for a new end record, but frame numbers inside the records go out as they stand.
// Failures come back as false, -1 or an empty result.
bool loadEditable(const std::string& fileName, EditableRecording& recording) {
  RecordingReader reader;
  if (!openRecordingFile(reader, fileName.c_str())) return false;
  recording = EditableRecording{};
  recording.header = reader.header;
  Record record;
  while (nextRecord(reader, record)) recording.records.push_back(record);
  return true;
}

std::vector<uint8_t> encodeEditable(const EditableRecording& recording) {
  std::vector<uint8_t> bytes(kRecordingHeaderBytes);
  encodeRecordingHeader(recording.header, bytes.data());
  uint32_t frames = 0;
  // One buffer serves every record in turn; append copies the framed bytes out before the next
  // encode overwrites them.
  uint8_t framed[kMaxRecordBytes];
  auto append = [&](const Record& record) {
    const size_t size = encodeRecord(record, framed);
    bytes.insert(bytes.end(), framed, framed + size);
  };
  for (const Record& record : recording.records) {
    if (record.kind == RecordKind::kFrame) frames += 1;
    append(record);
  }
  Record end;
  end.kind = RecordKind::kEnd;
  end.words[0] = static_cast<int32_t>(frames);
  // The end record does not count itself: 20 records with two frames give the words 2 and 20.
  end.words[1] = static_cast<int32_t>(recording.records.size());
  append(end);
  return bytes;
}

bool saveEditable(const std::string& fileName, const EditableRecording& recording) {
  const std::vector<uint8_t> bytes = encodeEditable(recording);
  std::FILE* file = std::fopen(fileName.c_str(), "wb");
  if (!file) return false;
  const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose comes first so the file is closed even after a short write, and because buffered bytes
  // may fail only here.
  return std::fclose(file) == 0 && ok;
}

// A frame record belongs to the frame it ends: with the first one at index 4, index 4 gives 1 and
// index 5 gives 2.
uint32_t frameOfRecord(const EditableRecording& recording, size_t index) {
  uint32_t frames = 0;
  for (size_t i = 0; i < index && i < recording.records.size(); ++i)
    if (recording.records[i].kind == RecordKind::kFrame) frames += 1;
  return frames + 1;
}

int64_t findRecord(const EditableRecording& recording,
                   const std::function<bool(const Record&)>& test, size_t from) {
  for (size_t i = from; i < recording.records.size(); ++i)
    if (test(recording.records[i])) return static_cast<int64_t>(i);
  return -1;
}

ChildResult runInChild(const std::function<int()>& body) {
  ChildResult result;
  // Text still buffered at the fork would be copied into the child and written twice.
  std::fflush(nullptr);
  int fds[2];
  if (pipe(fds) != 0) return result;
  const pid_t child = fork();
  if (child == 0) {
    close(fds[0]);
    dup2(fds[1], 2);
    // SIGALRM ends a hung child; that is no normal exit, so the status stays -1.
    alarm(60);
    const int status = body();
    std::fflush(nullptr);
    _exit(status);
  }
  // The parent's own write end must go, or read would never see the end of the pipe. Reading comes
  // before waitpid because a child blocked on a full pipe could not exit.
  close(fds[1]);
  char chunk[4096];
  for (;;) {
    const ssize_t got = read(fds[0], chunk, sizeof chunk);
    if (got <= 0) break;
    result.output.append(chunk, static_cast<size_t>(got));
  }
  close(fds[0]);
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    result.status = WEXITSTATUS(status);
  return result;
}

TemporaryFolder::TemporaryFolder() {
  char pattern[] = "/tmp/brindle_record_test_XXXXXX";
  if (mkdtemp(pattern)) path_ = pattern;
}

TemporaryFolder::~TemporaryFolder() {
  if (path_.empty()) return;
  std::error_code ignored;
  std::filesystem::remove_all(path_, ignored);
}

bool saveSamples(const std::string& file, const std::vector<float>& samples) {
  std::FILE* out = std::fopen(file.c_str(), "wb");
  if (!out) return false;
  const bool written =
      samples.empty() ||
      std::fwrite(samples.data(), sizeof(float), samples.size(), out) == samples.size();
  return std::fclose(out) == 0 && written;
}

std::vector<float> loadSamples(const std::string& file) {
  std::vector<float> samples;
  std::FILE* in = std::fopen(file.c_str(), "rb");
  if (!in) return samples;
  float block[1024];
  size_t got;
  while ((got = std::fread(block, sizeof(float), 1024, in)) > 0)
    samples.insert(samples.end(), block, block + got);
  std::fclose(in);
  return samples;
}

}  // namespace brindle::record_test
