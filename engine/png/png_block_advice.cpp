// A block above glibc's mmap threshold (which grows no further than 32 MiB on
// 64-bit systems) is mapped afresh for every decode and, without advice,
// faults 4 KiB at a time: 16,000 faults for a 66 MB block. Smaller ones glibc
// may hand out again from its heap with their pages already there, where the
// advice would only cost (measured with bench_png).
#include "engine/png/png_block_advice.h"

// Under AddressSanitizer blocks are left as malloc gives them.
#if defined(__SANITIZE_ADDRESS__)
#define BRINDLE_UNDER_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define BRINDLE_UNDER_ASAN 1
#endif
#endif
#if defined(__linux__) && !defined(BRINDLE_UNDER_ASAN)
#define BRINDLE_ADVISE_LARGE_BLOCKS 1
#include <sys/mman.h>
#endif

namespace brindle {

void adviseLargeBlock(uint8_t* block, size_t size) {
#if defined(BRINDLE_ADVISE_LARGE_BLOCKS)
  constexpr size_t kHugePage = size_t{2} << 20;
  constexpr size_t kAdvisedFrom = size_t{32} << 20;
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
