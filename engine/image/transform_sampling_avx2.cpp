// The AVX2 samplers: eight target pixels a block, gathered; the last block
// of a row is whole too, writing up to seven samples past the row's end
// (within the slack the sampled row has), from positions that are clamped
// or masked like all the others. They agree with the portable ones bit for
// bit (see transform_blocks_avx2.h). Chosen only after the processor reports
// AVX2.
#include "engine/image/transform_sampling_paths.h"

#if defined(__AVX2__)

#include <algorithm>

#include "engine/image/transform_blocks_avx2.h"

namespace brindle {

namespace {

// The lanes of eight source pixels repeated `scale` times each, for the
// `scale` vectors of targets they fill: lane l of vector m takes pixel
// (8 m + l) / scale.
struct RepeatPatterns {
  __m256i lanes[4][4];
  RepeatPatterns() {
    for (int scale = 1; scale <= 4; ++scale)
      for (int m = 0; m < scale; ++m) {
        alignas(32) int32_t pattern[8];
        for (int l = 0; l < 8; ++l) pattern[l] = (8 * m + l) / scale;
        lanes[scale - 1][m] = _mm256_load_si256(reinterpret_cast<const __m256i*>(pattern));
      }
  }
};

// How many targets from `k` on read the column columns[k], up to 4.
int32_t runFrom(const int32_t* columns, int32_t k, int32_t count) {
  int32_t run = 1;
  while (run < 4 && k + run < count && columns[k + run] == columns[k]) ++run;
  return run;
}

}  // namespace

void gatherColumnsAvx2(const uint32_t* row, int32_t rowWidth, const int32_t* columns, int32_t count,
                       uint32_t* out) {
  static const RepeatPatterns repeats;
  int32_t k = 0;
  if (rowWidth >= 8 && count >= 16) {
    // Pixel art at a whole-number scale of 2 to 4: past a first run that the
    // drawing's edge may cut short, every column is read by `run` targets,
    // so eight columns fill 8 * run targets.
    const int32_t first = runFrom(columns, 0, count);
    const int32_t run = first < count ? runFrom(columns, first, count) : 1;
    if (run > 1 && columns[first] == columns[0] + 1) {
      // A first run as long as the next is whole, and read with the others.
      const int32_t start = first == run ? 0 : first;
      for (; k < start; ++k) out[k] = row[columns[k]];
      while (k + 8 * run <= count && columns[k + 8 * run - 1] == columns[k] + 7) {
        const __m256i pixels =
            _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + columns[k]));
        for (int32_t m = 0; m < run; ++m)
          _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8 * m),
                              _mm256_permutevar8x32_epi32(pixels, repeats.lanes[run - 1][m]));
        k += 8 * run;
      }
    }
  }
  if (rowWidth >= 8) {
    while (k + 8 <= count) {
      const int32_t first = columns[k];
      // Eight neighbouring columns (at a whole-number scale of 1 or more the
      // eight targets of a block read at most eight of them) shuffled into place.
      const int32_t base = std::min(std::min(first, columns[k + 7]), rowWidth - 8);
      const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + base));
      const __m256i index =
          _mm256_sub_epi32(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + k)),
                           _mm256_set1_epi32(base));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                          _mm256_permutevar8x32_epi32(pixels, index));
      k += 8;
    }
  }
  for (; k < count; ++k) out[k] = row[columns[k]];
}

namespace {

template <class Block>
void sampleRow(const SourcePart& part, const SampleWalk& walk, int32_t count, uint32_t* out) {
  const Block block(part);
  Positions u(Block::origin(walk.u), walk.du), v(Block::origin(walk.v), walk.dv);
  for (int32_t k = 0; k < count; k += 8) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k), block(u, v));
    u.advance();
    v.advance();
  }
}

template <class Block>
void drawAlphaRow(const SourcePart& part, const SampleWalk& walk, int32_t count, uint32_t* target) {
  drawAlphaRun(Block(part), Positions(Block::origin(walk.u), walk.du),
               Positions(Block::origin(walk.v), walk.dv), count, target);
}

}  // namespace

void sampleNearestRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                          uint32_t* out) {
  sampleRow<NearestBlock>(part, walk, count, out);
}

void sampleBilinearRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                           uint32_t* out) {
  sampleRow<BilinearBlock>(part, walk, count, out);
}

void drawNearestAlphaRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                             uint32_t* target) {
  drawAlphaRow<NearestBlock>(part, walk, count, target);
}

void drawBilinearAlphaRowAvx2(const SourcePart& part, const SampleWalk& walk, int32_t count,
                              uint32_t* target) {
  drawAlphaRow<BilinearBlock>(part, walk, count, target);
}

}  // namespace brindle

#endif
