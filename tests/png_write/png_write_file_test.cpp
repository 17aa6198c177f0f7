// Whole-file writes: a file appears complete with the usual permissions,
// replaces an old file or a symbolic link (whose target stays untouched), and
// every failure (bad names, missing folder, no permission, a full disk, a
// read-only file system) yields false and leaves the folder as it was.
// Also the screenshot of a headless screen.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "engine/image/save.h"
#include "engine/png/png.h"
#include "platform/headless/headless_backend.h"
#include "tests/png/png_test_support.h"
#include "tests/png_write/png_write_test_support.h"

namespace brindle {
namespace {

using pngwritetest::Bytes;
using pngwritetest::listFolder;
using pngwritetest::memoryPng;

bool writeText(const std::string& path, const std::string& text) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) return false;
  std::fwrite(text.data(), 1, text.size(), f);
  return std::fclose(f) == 0;
}

std::string readText(const std::string& path) {
  Bytes bytes;
  if (!pngtest::readFile(path, bytes)) return "<missing>";
  return std::string(bytes.begin(), bytes.end());
}

// Runs `body` in a child process (for limits and identities the test itself
// must not keep) and yields its exit status, or -1 if it did not exit.
int runInChild(const std::function<int()>& body) {
  const pid_t pid = fork();
  if (pid == 0) _exit(body());
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

class PngWriteFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/brindle-png-write-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    folder_ = pattern;
    // Noise: no palette, so the file is tens of kilobytes.
    pngwritetest::makeImage(big_, 256, 256, 1024,
                            pngwritetest::randomPixels(pngwritetest::Shape::Rgba, 256, 256, 5));
    pngwritetest::makeImage(small_, 2, 1, 8, {0xFF112233u, 0x80445566u});
  }
  void TearDown() override {
    if (!mounted_.empty()) umount2(mounted_.c_str(), MNT_DETACH);
    std::string command = "rm -rf '" + folder_ + "'";
    if (std::system(command.c_str()) != 0) ADD_FAILURE() << "could not remove " << folder_;
  }
  std::string path(const std::string& name) const { return folder_ + "/" + name; }
  // Mounts a tmpfs of `size` at folder/name; false (and a note) when the
  // process may not mount.
  bool mountTmpfs(const std::string& name, const char* options) {
    const std::string at = path(name);
    mkdir(at.c_str(), 0755);
    if (mount("tmpfs", at.c_str(), "tmpfs", 0, options) != 0) return false;
    mounted_ = at;
    return true;
  }

  std::string folder_, mounted_;
  Image big_, small_;
};

TEST_F(PngWriteFile, WritesTheSameBytesAsMemoryWithTheUsualPermissions) {
  for (mode_t mask : {022, 077, 0}) {
    SCOPED_TRACE(mask);
    const mode_t old = umask(mask);
    const std::string name = path("out" + std::to_string(mask) + ".png");
    const Truth saved = savePngFile(big_, name.c_str(), 6);
    umask(old);
    ASSERT_EQ(saved, kTrue);
    Bytes written;
    ASSERT_TRUE(pngtest::readFile(name, written));
    EXPECT_EQ(written, memoryPng(big_));
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode));
    EXPECT_EQ(info.st_mode & 0777, 0666 & ~mask);
  }
  // Only the files asked for: no temporary left beside them.
  EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"out0.png", "out18.png", "out63.png"}));
}

TEST_F(PngWriteFile, ReplacesAnOldFileAndASymbolicLinkButNotItsTarget) {
  ASSERT_TRUE(writeText(path("old.png"), "old"));
  ASSERT_EQ(savePngFile(small_, path("old.png").c_str(), 6), kTrue);
  Bytes written;
  ASSERT_TRUE(pngtest::readFile(path("old.png"), written));
  EXPECT_EQ(written, memoryPng(small_));

  ASSERT_TRUE(writeText(path("target.txt"), "target"));
  ASSERT_EQ(symlink("target.txt", path("link.png").c_str()), 0);
  ASSERT_EQ(symlink("nowhere.txt", path("dangling.png").c_str()), 0);
  ASSERT_EQ(symlink(folder_.c_str(), path("folderlink.png").c_str()), 0);
  for (const char* name : {"link.png", "dangling.png", "folderlink.png"}) {
    SCOPED_TRACE(name);
    ASSERT_EQ(savePngFile(small_, path(name).c_str(), 6), kTrue);
    struct stat info {};
    ASSERT_EQ(lstat(path(name).c_str(), &info), 0);
    EXPECT_TRUE(S_ISREG(info.st_mode)) << "the link itself is replaced by the file";
  }
  EXPECT_EQ(readText(path("target.txt")), "target");
  EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"dangling.png", "folderlink.png",
                                                           "link.png", "old.png", "target.txt"}));
}

TEST_F(PngWriteFile, ReplacingAFileKeepsItsModeAndOwner) {
  // The old file's bits win over the umask both ways: a private file stays
  // private, a shared one stays shared.
  const mode_t oldMask = umask(022);
  for (mode_t mode : {0600, 0640, 0604, 0666, 0755}) {
    SCOPED_TRACE(mode);
    const std::string name = path("mode" + std::to_string(mode) + ".png");
    ASSERT_TRUE(writeText(name, "old"));
    ASSERT_EQ(chmod(name.c_str(), mode), 0);
    ASSERT_EQ(savePngFile(small_, name.c_str(), 6), kTrue);
    struct stat info {};
    ASSERT_EQ(stat(name.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, mode);
    Bytes written;
    ASSERT_TRUE(pngtest::readFile(name, written));
    EXPECT_EQ(written, memoryPng(small_));
  }
  umask(oldMask);
  // Where the saver may give files away (root), the owner stays too.
  if (geteuid() != 0) return;
  const std::string owned = path("owned.png");
  ASSERT_TRUE(writeText(owned, "old"));
  ASSERT_EQ(chown(owned.c_str(), 65534, 65534), 0);
  ASSERT_EQ(chmod(owned.c_str(), 0600), 0);
  ASSERT_EQ(savePngFile(small_, owned.c_str(), 6), kTrue);
  struct stat info {};
  ASSERT_EQ(stat(owned.c_str(), &info), 0);
  EXPECT_EQ(info.st_uid, 65534u);
  EXPECT_EQ(info.st_gid, 65534u);
  EXPECT_EQ(info.st_mode & 07777, 0600u);
}

TEST_F(PngWriteFile, RefusedNamesAndImagesLeaveTheFolderAsItWas) {
  ASSERT_TRUE(writeText(path("keep.png"), "keep"));
  ASSERT_EQ(mkdir(path("sub").c_str(), 0755), 0);
  Image empty;
  struct Case {
    const char* what;
    const Image* image;
    std::string name;
    int32_t level;
    bool nullName;
  } cases[] = {
      {"null name", &small_, "", 6, true},
      {"empty name", &small_, "", 6, false},
      {"missing folder", &small_, path("missing/out.png"), 6, false},
      {"a folder", &small_, path("sub"), 6, false},
      {"trailing slash", &small_, path("keep.png/"), 6, false},
      {"dot", &small_, path("."), 6, false},
      {"under a file", &small_, path("keep.png/x.png"), 6, false},
      {"name too long", &small_, path(std::string(300, 'n') + ".png"), 6, false},
      {"no buffer", &empty, path("keep.png"), 6, false},
      {"level 10", &small_, path("keep.png"), 10, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(savePngFile(*c.image, c.nullName ? nullptr : c.name.c_str(), c.level), kFalse);
    EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"keep.png", "sub"}));
    EXPECT_TRUE(listFolder(path("sub")).empty());
    EXPECT_EQ(readText(path("keep.png")), "keep");
  }
}

TEST_F(PngWriteFile, ReadersSeeTheOldFileOrTheNewOneNeverAPart) {
  const Bytes first = memoryPng(big_), second = memoryPng(small_);
  const std::string name = path("shared.png");
  ASSERT_EQ(savePngFile(big_, name.c_str(), 6), kTrue);
  // A reader in another process reads the name over and over while this one
  // keeps replacing it: every read is one whole version.
  const pid_t reader = fork();
  if (reader == 0) {
    for (int i = 0; i < 3000; ++i) {
      Bytes seen;
      if (!pngtest::readFile(name, seen)) _exit(1);
      if (seen != first && seen != second) _exit(2);
    }
    _exit(0);
  }
  ASSERT_GT(reader, 0);
  int status = 0;
  for (int round = 0; waitpid(reader, &status, WNOHANG) == 0; ++round)
    ASSERT_EQ(savePngFile(round % 2 ? big_ : small_, name.c_str(), 6), kTrue);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "1: the name was missing, 2: a read saw a partial file";
  EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"shared.png"});
}

TEST_F(PngWriteFile, NoPermissionYieldsFalseAndNoFile) {
  ASSERT_TRUE(writeText(path("keep.png"), "keep"));
  // A user other than the folder's owner, as a person without rights meets it
  // (root passes permission checks, so the child drops to nobody first).
  ASSERT_EQ(chmod(folder_.c_str(), 0755), 0);
  const int status = runInChild([&] {
    if (geteuid() == 0) {
      if (setgid(65534) != 0 || setuid(65534) != 0) return 2;
    } else if (chmod(folder_.c_str(), 0555) != 0) {
      return 3;
    }
    return savePngFile(small_, path("keep.png").c_str(), 6) == kFalse &&
                   savePngFile(small_, path("new.png").c_str(), 6) == kFalse
               ? 0
               : 1;
  });
  chmod(folder_.c_str(), 0700);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listFolder(folder_), std::vector<std::string>{"keep.png"});
  EXPECT_EQ(readText(path("keep.png")), "keep");
}

TEST_F(PngWriteFile, FileSizeLimitLeavesNoFileAndTheOldOneWhole) {
  ASSERT_TRUE(writeText(path("keep.png"), "keep"));
  ASSERT_GT(memoryPng(big_).size(), 16384u);
  const int status = runInChild([&] {
    signal(SIGXFSZ, SIG_IGN);  // the write then fails with EFBIG instead of killing us
    const rlimit limit{8192, 8192};
    if (setrlimit(RLIMIT_FSIZE, &limit) != 0) return 2;
    const bool refused = savePngFile(big_, path("keep.png").c_str(), 0) == kFalse &&
                         savePngFile(big_, path("new.png").c_str(), 6) == kFalse;
    // A file within the limit still goes through.
    const bool smallWritten = savePngFile(small_, path("small.png").c_str(), 6) == kTrue;
    return refused && smallWritten ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_EQ(listFolder(folder_), (std::vector<std::string>{"keep.png", "small.png"}));
  EXPECT_EQ(readText(path("keep.png")), "keep");
}

TEST_F(PngWriteFile, FullAndReadOnlyFileSystemsLeaveNoFileAndTheOldOneWhole) {
  if (!mountTmpfs("disk", "size=64k"))
    GTEST_SKIP() << "cannot mount a small tmpfs here (needs the right to mount)";
  const std::string disk = path("disk");
  ASSERT_TRUE(writeText(disk + "/keep.png", "keep"));
  // Fill most of the 64 KiB so the picture cannot fit.
  ASSERT_TRUE(writeText(disk + "/ballast", std::string(40 * 1024, 'b')));
  ASSERT_GT(memoryPng(big_).size(), 32768u);
  EXPECT_EQ(savePngFile(big_, (disk + "/keep.png").c_str(), 0), kFalse);
  EXPECT_EQ(savePngFile(big_, (disk + "/new.png").c_str(), 0), kFalse);
  EXPECT_EQ(listFolder(disk), (std::vector<std::string>{"ballast", "keep.png"}));
  EXPECT_EQ(readText(disk + "/keep.png"), "keep");
  EXPECT_EQ(savePngFile(small_, (disk + "/small.png").c_str(), 6), kTrue);

  ASSERT_EQ(mount("tmpfs", disk.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, "size=64k"), 0);
  EXPECT_EQ(savePngFile(small_, (disk + "/keep.png").c_str(), 6), kFalse);
  EXPECT_EQ(listFolder(disk), (std::vector<std::string>{"ballast", "keep.png", "small.png"}));
  EXPECT_EQ(readText(disk + "/keep.png"), "keep");
}

TEST_F(PngWriteFile, NoMemoryYieldsFalseAndNoFile) {
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
  GTEST_SKIP() << "an address-space limit and a sanitizer's shadow memory do not mix";
#else
  // 4096 x 4096 of noise: the encoder needs tens of megabytes more than the
  // picture, which the child's address-space limit then refuses.
  Image huge;
  const int32_t side = 4096;
  std::vector<uint32_t> pixels(static_cast<size_t>(side) * side);
  uint32_t state = 9;
  for (uint32_t& p : pixels) p = (state = state * 1664525u + 1013904223u);
  pngwritetest::makeImage(huge, side, side, side * 4, pixels);
  pixels = {};
  const int status = runInChild([&] {
    long pages = 0;
    if (std::FILE* f = std::fopen("/proc/self/statm", "r")) {
      if (std::fscanf(f, "%ld", &pages) != 1) pages = 0;
      std::fclose(f);
    }
    if (pages <= 0) return 2;
    const rlim_t room = static_cast<rlim_t>(pages) * static_cast<rlim_t>(sysconf(_SC_PAGESIZE)) +
                        (rlim_t{16} << 20);
    const rlimit limit{room, room};
    if (setrlimit(RLIMIT_AS, &limit) != 0) return 3;
    uint8_t* bytes = reinterpret_cast<uint8_t*>(1);
    size_t size = 1;
    const bool memoryRefused = savePngMemory(huge, 1, bytes, size) == kFalse && !bytes && !size;
    const bool fileRefused = savePngFile(huge, path("huge.png").c_str(), 1) == kFalse;
    return memoryRefused && fileRefused ? 0 : 1;
  });
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(listFolder(folder_).empty());
#endif
}

TEST(PngWriteScreenshot, SavesTheScreenOpaque) {
  HeadlessBackend backend;
  ScopedBackend scoped(backend);
  EXPECT_EQ(saveScreenshot("/tmp/never-written.png"), kFalse) << "no screen yet";
  ASSERT_EQ(engineStart(64, 48, kFalse, 0), kTrue);
  for (size_t i = 0; i < backend.pixels.size(); ++i)
    backend.pixels[i] = static_cast<uint32_t>(i * 2654435761u);  // alpha bytes are noise
  char pattern[] = "/tmp/brindle-screenshot-XXXXXX";
  ASSERT_NE(mkdtemp(pattern), nullptr);
  const std::string name = std::string(pattern) + "/shot.png";
  EXPECT_EQ(saveScreenshot(nullptr), kFalse);
  ASSERT_EQ(saveScreenshot(name.c_str()), kTrue);
  pngtest::Block loaded(loadPngFile(name.c_str(), kPngPixelBuffer));
  ASSERT_NE(loaded, nullptr);
  Bytes expected;
  for (int32_t y = 0; y < 48; ++y)
    for (int32_t x = 0; x < 64; ++x) {
      const uint32_t v = backend.pixel(x, y);
      expected.insert(expected.end(), {static_cast<uint8_t>(v >> 16), static_cast<uint8_t>(v >> 8),
                                       static_cast<uint8_t>(v), 255});
    }
  EXPECT_EQ(pngtest::rgbaRows(loaded.get(), kPngPixelBuffer, 64, 48), expected);
  std::remove(name.c_str());
  rmdir(pattern);
}

}  // namespace
}  // namespace brindle
