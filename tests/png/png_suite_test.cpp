// The public PNG conformance suite: every valid image decodes, for every
// target, to exactly the pixels libpng gives with the matching transforms;
// every file named x* is refused.
#include <gtest/gtest.h>

#include <dirent.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "tests/png/libpng_rgba.h"
#include "tests/png/png_paths.h"
#include "tests/png/png_test_support.h"

namespace brindle {
namespace {

using pngtest::Block;

// Lists the .png names in the suite folder, sorted, and runs two tests over them, split by whether
// a name starts with 'x'. Files without the 'x' are decoded by libpng once and compared with each
// target's block, while the 'x' files must load as null. A folder that cannot be opened gives an
// empty list, which makes both tests skip instead of fail.
std::vector<std::string> suiteFiles() {
  std::vector<std::string> names;
  DIR* dir = opendir(BRINDLE_PNGSUITE_DIR);
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    // The length check keeps size() - 4 from wrapping on short names and drops a bare ".png".
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

TEST(PngSuite, ValidImagesMatchLibpngForEveryTarget) {
  const std::vector<std::string> names = suiteFiles();
  if (names.empty()) GTEST_SKIP() << "PNG suite not found in " << BRINDLE_PNGSUITE_DIR;
  int checked = 0;
  for (const std::string& name : names) {
    if (name[0] == 'x') continue;
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pngtest::readFile(std::string(BRINDLE_PNGSUITE_DIR) + "/" + name, bytes));
    uint32_t width = 0, height = 0;
    uint8_t* oracle = pngtest::decodeWithLibpng(bytes, width, height);
    ASSERT_NE(oracle, nullptr);
    // Copying the pixels lets the malloc'd buffer be freed before a failed assertion can leave the
    // test.
    const std::vector<uint8_t> expected(oracle, oracle + static_cast<size_t>(width) * height * 4);
    std::free(oracle);
    for (int32_t target = 1; target <= 3; ++target) {
      SCOPED_TRACE(target);
      Block block = pngtest::load(bytes, target);
      ASSERT_NE(block, nullptr);
      // rgbaRows undoes each layout first: target 2, for instance, has its stride read from byte
      // 16, and target 3 is stored bottom-up.
      EXPECT_EQ(pngtest::rgbaRows(block.get(), target, width, height), expected);
    }
    // The file path gives the same result as memory.
    const std::string path = std::string(BRINDLE_PNGSUITE_DIR) + "/" + name;
    Block fromFile(loadPngFile(path.c_str(), 2));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(pngtest::rgbaRows(fromFile.get(), 2, width, height), expected);
    ++checked;
  }
  // Fails when the folder holds only x* files, so the loop cannot pass by comparing nothing.
  EXPECT_GT(checked, 0);
}

TEST(PngSuite, BrokenImagesAreRefused) {
  const std::vector<std::string> names = suiteFiles();
  if (names.empty()) GTEST_SKIP() << "PNG suite not found in " << BRINDLE_PNGSUITE_DIR;
  for (const std::string& name : names) {
    if (name[0] != 'x') continue;
    SCOPED_TRACE(name);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(pngtest::readFile(std::string(BRINDLE_PNGSUITE_DIR) + "/" + name, bytes));
    for (int32_t target = 1; target <= 3; ++target) EXPECT_EQ(pngtest::load(bytes, target), nullptr);
  }
}

}  // namespace
}  // namespace brindle
