// The public PNG conformance suite: every valid image decodes, for every
// target, to exactly the pixels libpng gives with the matching transforms;
// every file named x* is refused.
#include <gtest/gtest.h>
#include <png.h>

#include <dirent.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/png/png.h"
#include "tests/png/png_test_support.h"

namespace brindle {
namespace {

using pngtest::Block;

std::vector<std::string> suiteFiles() {
  std::vector<std::string> names;
  DIR* dir = opendir(BRINDLE_PNGSUITE_DIR);
  if (!dir) return names;
  while (dirent* entry = readdir(dir)) {
    const std::string name = entry->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".png") == 0) names.push_back(name);
  }
  closedir(dir);
  std::sort(names.begin(), names.end());
  return names;
}

struct MemoryReader {
  const std::vector<uint8_t>* bytes;
  size_t at;
};

void readFromMemory(png_structp png, png_bytep out, png_size_t length) {
  MemoryReader* reader = static_cast<MemoryReader*>(png_get_io_ptr(png));
  if (reader->at + length > reader->bytes->size()) png_error(png, "read past end");
  std::memcpy(out, reader->bytes->data() + reader->at, length);
  reader->at += length;
}

// libpng's reading of the file as 8-bit RGBA, top-down: palette and low-depth
// grey expanded, tRNS made alpha, 16-bit samples cut to their high byte, grey
// copied to RGB, opaque alpha added.
bool decodeWithLibpng(const std::vector<uint8_t>& bytes, std::vector<uint8_t>& rgba,
                      uint32_t& width, uint32_t& height) {
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  MemoryReader reader{&bytes, 0};
  std::vector<png_bytep> rows;
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_read_struct(&png, &info, nullptr);
    return false;
  }
  png_set_read_fn(png, &reader, readFromMemory);
  png_read_info(png, info);
  png_set_expand(png);
  png_set_strip_16(png);
  png_set_gray_to_rgb(png);
  png_set_add_alpha(png, 0xFF, PNG_FILLER_AFTER);
  png_set_interlace_handling(png);
  png_read_update_info(png, info);
  width = png_get_image_width(png, info);
  height = png_get_image_height(png, info);
  if (png_get_rowbytes(png, info) != static_cast<size_t>(width) * 4) png_error(png, "layout");
  rgba.assign(static_cast<size_t>(width) * height * 4, 0);
  rows.resize(height);
  for (uint32_t y = 0; y < height; ++y) rows[y] = rgba.data() + static_cast<size_t>(y) * width * 4;
  png_read_image(png, rows.data());
  png_read_end(png, nullptr);
  png_destroy_read_struct(&png, &info, nullptr);
  return true;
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
    std::vector<uint8_t> expected;
    uint32_t width = 0, height = 0;
    ASSERT_TRUE(decodeWithLibpng(bytes, expected, width, height));
    for (int32_t target = 1; target <= 3; ++target) {
      SCOPED_TRACE(target);
      Block block = pngtest::load(bytes, target);
      ASSERT_NE(block, nullptr);
      EXPECT_EQ(pngtest::rgbaRows(block.get(), target, width, height), expected);
    }
    // The file path gives the same result as memory.
    const std::string path = std::string(BRINDLE_PNGSUITE_DIR) + "/" + name;
    Block fromFile(loadPngFile(path.c_str(), 2));
    ASSERT_NE(fromFile, nullptr);
    EXPECT_EQ(pngtest::rgbaRows(fromFile.get(), 2, width, height), expected);
    ++checked;
  }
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
