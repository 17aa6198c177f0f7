// A large scratch block from malloc faults its fresh pages 4 KiB at a time
// (16,000 faults, a third of the decode, for a 4K image), and freed beside the
// output block it leaves enough free at the top of the heap that glibc gives
// it back, so the next decode faults it all again. Mapped on its own with
// huge pages it faults 2 MiB at a time and never joins the heap. A smaller
// block is usually one an earlier decode freed, with its pages already there,
// which mapping anew would only make slower (measured with bench_png).
#include "engine/png/png_scratch_block.h"

#include <cstdlib>

// Under AddressSanitizer every block stays malloc's, so that an overrun of
// it is still caught.
#if defined(__SANITIZE_ADDRESS__)
#define BRINDLE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINDLE_UNDER_ASAN 1
#endif
#endif
#if defined(__linux__) && !defined(BRINDLE_UNDER_ASAN)
#define BRINDLE_MAP_LARGE_BLOCKS 1
#endif

#if defined(BRINDLE_MAP_LARGE_BLOCKS)
#include <sys/mman.h>
#endif

namespace brindle {

namespace {

#if defined(BRINDLE_MAP_LARGE_BLOCKS)
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kMappedFrom = size_t{16} << 20;
// glibc maps every block above this afresh (its mmap threshold grows no
// further on 64-bit systems); smaller ones it may hand out again from its
// heap with their pages already there, where the advice only costs.
constexpr size_t kAdvisedFrom = size_t{32} << 20;

size_t mappedLength(size_t size) { return (size + 4095) & ~size_t{4095}; }
#endif

}  // namespace

uint8_t* allocateScratchBlock(size_t size) {
#if defined(BRINDLE_MAP_LARGE_BLOCKS)
  if (size >= kMappedFrom) {
    // One huge page more than needed, so the block can start on a huge-page
    // boundary; the unused ends are unmapped at once.
    const size_t length = mappedLength(size);
    void* mapped = mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED) return nullptr;
    uint8_t* start = static_cast<uint8_t*>(mapped);
    uint8_t* aligned = reinterpret_cast<uint8_t*>(
        (reinterpret_cast<uintptr_t>(start) + kHugePage - 1) & ~(kHugePage - 1));
    if (aligned > start) munmap(start, static_cast<size_t>(aligned - start));
    const size_t tail = static_cast<size_t>(start + length + kHugePage - (aligned + length));
    if (tail) munmap(aligned + length, tail);
    // Advice only: without huge pages the block still works.
    madvise(aligned, length, MADV_HUGEPAGE);
    return aligned;
  }
#endif
  return static_cast<uint8_t*>(std::malloc(size));
}

void freeScratchBlock(uint8_t* block, size_t size) {
  if (!block) return;
#if defined(BRINDLE_MAP_LARGE_BLOCKS)
  if (size >= kMappedFrom) {
    munmap(block, mappedLength(size));
    return;
  }
#endif
  std::free(block);
}

void adviseLargeBlock(uint8_t* block, size_t size) {
#if defined(BRINDLE_MAP_LARGE_BLOCKS)
  // Without the advice such a block faults 4 KiB at a time as the decode
  // writes it, on every decode.
  if (!block || size <= kAdvisedFrom) return;
  const uintptr_t start = (reinterpret_cast<uintptr_t>(block) + kHugePage - 1) & ~(kHugePage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(block) + size) & ~(kHugePage - 1);
  if (end > start) madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
#else
  (void)block;
  (void)size;
#endif
}

}  // namespace brindle
