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

void gatherColumnsAvx2(const uint32_t* row, int32_t rowWidth, const int32_t* columns, int32_t count,
                       uint32_t* out) {
  int32_t k = 0;
  if (rowWidth >= 8) {
    const __m256i lowPairs = _mm256_setr_epi32(0, 0, 1, 1, 2, 2, 3, 3);
    const __m256i highPairs = _mm256_setr_epi32(4, 4, 5, 5, 6, 6, 7, 7);
    while (k + 8 <= count) {
      const int32_t first = columns[k];
      if (k + 16 <= count && columns[k + 1] == first && columns[k + 15] == first + 7) {
        // Sixteen targets on eight columns, two each: the 2x scale of pixel art.
        const __m256i pixels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + first));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k),
                            _mm256_permutevar8x32_epi32(pixels, lowPairs));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + k + 8),
                            _mm256_permutevar8x32_epi32(pixels, highPairs));
        k += 16;
        continue;
      }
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
  gatherColumnsPortable(row, rowWidth, columns + k, count - k, out + k);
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
