// Whole-file writes seen from the system calls: this program defines fsync
// and renameat itself, so the engine's calls come here first (then go on to
// the C library). That shows their order (the file flushed whole, then
// renamed, then the folder flushed) and lets a writer die or wait at the
// flush, leaving its temporary file as a killed program would.
#include <dirent.h>
#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/image/save.h"
#include "tests/png/png_test_support.h"
#include "tests/png_write/png_write_test_support.h"

namespace {

// What the interposed calls do besides their work.
enum class AtFileFlush { kGoOn, kDie, kWait };

struct Interposed {
  std::vector<std::string> calls;  // "flush file", "rename", "flush folder"
  std::vector<ino_t> flushedFiles, renamedFiles;
  off_t flushedSize = -1;
  AtFileFlush atFileFlush = AtFileFlush::kGoOn;
  int waitingSignal = -1, goOn = -1;  // pipes of a waiting writer
};

Interposed& interposed() {
  static Interposed state;
  return state;
}

template <typename Function>
Function next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

}  // namespace

extern "C" int fsync(int fd) {
  static const auto real = next<int (*)(int)>("fsync");
  Interposed& state = interposed();
  struct stat info {};
  if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
    state.calls.push_back("flush file");
    state.flushedFiles.push_back(info.st_ino);
    state.flushedSize = info.st_size;
    if (state.atFileFlush == AtFileFlush::kDie) raise(SIGKILL);
    if (state.atFileFlush == AtFileFlush::kWait) {
      char byte = 1;
      if (write(state.waitingSignal, &byte, 1) != 1 || read(state.goOn, &byte, 1) != 1) _exit(3);
    }
  } else {
    state.calls.push_back(S_ISDIR(info.st_mode) ? "flush folder" : "flush other");
  }
  return real(fd);
}

extern "C" int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static const auto real = next<int (*)(int, const char*, int, const char*)>("renameat");
  Interposed& state = interposed();
  struct stat info {};
  state.calls.push_back("rename");
  if (fstatat(fromFolder, from, &info, AT_SYMLINK_NOFOLLOW) == 0) {
    state.renamedFiles.push_back(info.st_ino);
  }
  return real(fromFolder, from, toFolder, to);
}

namespace brindle {
namespace {

using pngwritetest::Bytes;
using pngwritetest::listFolder;
using pngwritetest::memoryPng;

std::vector<std::string> temporariesIn(const std::string& folder) {
  std::vector<std::string> found;
  for (const std::string& name : listFolder(folder)) {
    if (name.rfind(".brindle-", 0) == 0) found.push_back(name);
  }
  return found;
}

class PngWriteFileCalls : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brindle-png-calls-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    pngwritetest::makeImage(first_, 64, 64, 256,
                            pngwritetest::randomPixels(pngwritetest::Shape::Rgba, 64, 64, 3));
    pngwritetest::makeImage(second_, 2, 1, 8, {0xFF112233u, 0x80445566u});
    interposed() = Interposed{};
  }
  void TearDown() override {
    const std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Saves `image` as `name` in a child that is killed at its file flush;
  // true when it died so.
  bool saveAndDie(const Image& image, const std::string& name) {
    const pid_t child = fork();
    if (child == 0) {
      interposed().atFileFlush = AtFileFlush::kDie;
      savePngFile(image, path(name).c_str(), 6);
      _exit(0);
    }
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child && WIFSIGNALED(status) &&
           WTERMSIG(status) == SIGKILL;
  }

  std::string folder_;
  Image first_, second_;
};

TEST_F(PngWriteFileCalls, TheWholeFileIsFlushedThenRenamedThenTheFolderFlushed) {
  ASSERT_EQ(savePngFile(first_, path("out.png").c_str(), 6), kTrue);
  const Interposed& state = interposed();
  EXPECT_EQ(state.calls, (std::vector<std::string>{"flush file", "rename", "flush folder"}));
  // The flush came after every byte was written, and the file renamed is
  // the one flushed.
  EXPECT_EQ(state.flushedSize, static_cast<off_t>(memoryPng(first_).size()));
  EXPECT_EQ(state.renamedFiles, state.flushedFiles);
  struct stat info {};
  ASSERT_EQ(stat(path("out.png").c_str(), &info), 0);
  EXPECT_EQ(state.flushedFiles, std::vector<ino_t>{info.st_ino});
}

TEST_F(PngWriteFileCalls, ALaterSaveOfTheSameNameRemovesTheTemporariesOfKilledWriters) {
  ASSERT_EQ(savePngFile(second_, path("shot.png").c_str(), 6), kTrue);
  ASSERT_TRUE(saveAndDie(first_, "shot.png"));
  ASSERT_TRUE(saveAndDie(first_, "other.png"));
  // Each killed writer left a temporary of the whole picture; the old file
  // is untouched.
  const std::vector<std::string> left = temporariesIn(folder_);
  ASSERT_EQ(left.size(), 2u);
  for (const std::string& name : left) {
    Bytes bytes;
    ASSERT_TRUE(pngtest::readFile(path(name), bytes));
    EXPECT_EQ(bytes, memoryPng(first_));
  }
  Bytes old;
  ASSERT_TRUE(pngtest::readFile(path("shot.png"), old));
  EXPECT_EQ(old, memoryPng(second_));

  // The next writer of shot.png takes its predecessor's temporary away
  // before leaving its own, and never touches other.png's.
  ASSERT_TRUE(saveAndDie(first_, "shot.png"));
  const std::vector<std::string> next = temporariesIn(folder_);
  ASSERT_EQ(next.size(), 2u);
  EXPECT_EQ(
      std::count(next.begin(), next.end(), left[0]) + std::count(next.begin(), next.end(), left[1]),
      1);
  ASSERT_EQ(savePngFile(second_, path("shot.png").c_str(), 6), kTrue);
  const std::vector<std::string> afterShot = temporariesIn(folder_);
  ASSERT_EQ(afterShot.size(), 1u);
  EXPECT_NE(std::find(left.begin(), left.end(), afterShot[0]), left.end());
  ASSERT_EQ(savePngFile(second_, path("other.png").c_str(), 6), kTrue);
  EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"other.png", "shot.png"}));
}

TEST_F(PngWriteFileCalls, ATemporaryWhoseWriterLivesIsLeftAlone) {
  int signal[2], goOn[2];
  ASSERT_EQ(pipe(signal), 0);
  ASSERT_EQ(pipe(goOn), 0);
  const pid_t child = fork();
  if (child == 0) {
    interposed().atFileFlush = AtFileFlush::kWait;
    interposed().waitingSignal = signal[1];
    interposed().goOn = goOn[0];
    _exit(savePngFile(first_, path("shot.png").c_str(), 6) == kTrue ? 0 : 1);
  }
  ASSERT_GT(child, 0);
  char byte = 0;
  ASSERT_EQ(read(signal[0], &byte, 1), 1) << "the writer never reached its flush";
  ASSERT_EQ(temporariesIn(folder_).size(), 1u);
  // Another save of the same name meanwhile goes through beside it.
  EXPECT_EQ(savePngFile(second_, path("shot.png").c_str(), 6), kTrue);
  EXPECT_EQ(temporariesIn(folder_).size(), 1u);
  ASSERT_EQ(write(goOn[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);
  // The waiting writer finished last, so its picture is the file.
  EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"shot.png"});
  Bytes bytes;
  ASSERT_TRUE(pngtest::readFile(path("shot.png"), bytes));
  EXPECT_EQ(bytes, memoryPng(first_));
  for (int fd : {signal[0], signal[1], goOn[0], goOn[1]}) close(fd);
}

}  // namespace
}  // namespace brindle
