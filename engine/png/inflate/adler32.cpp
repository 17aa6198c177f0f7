// The plain Adler-32 rule and the choice of build.
#include "engine/png/inflate/adler32.h"

#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

#include "platform/cpu_features.h"

namespace brindle {

// Computes Adler-32 a byte at a time, and picks the kernel that adler32Update keeps from its first
// call on. The plain rule reduces its sums once per kAdlerBlock bytes, not per byte, and also
// serves as the last resort when no vector kernel exists.
uint32_t adler32Plain(uint32_t adler, const uint8_t* data, size_t size) {
  uint32_t a = adler & 0xFFFF, b = adler >> 16;
  while (size) {
    const size_t n = size < kAdlerBlock ? size : kAdlerBlock;
    for (size_t i = 0; i < n; ++i) {
      a += data[i];
      b += a;
    }
    a %= kAdlerModulus;
    b %= kAdlerModulus;
    data += n;
    size -= n;
  }
  return b << 16 | a;
}

bool processorHasAvxVnni() {
#if defined(__x86_64__) || defined(__i386__)
  // The feature sits in CPUID leaf 7, sub-leaf 1, EAX bit 4.
  unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
  return processorHasAvx2() && __get_cpuid_count(7, 1, &eax, &ebx, &ecx, &edx) && (eax & 0x10);
#else
  return false;
#endif
}

namespace {

AdlerKernel chooseAdlerKernel() {
  if (processorHasAvxVnni()) {
    // A null kernel means this build lacks it, so the choice moves on to the next slower one even
    // though the processor would run it.
    if (AdlerKernel k = adler32AvxVnniKernel()) return k;
  }
  if (processorHasAvx2()) {
    if (AdlerKernel k = adler32Avx2Kernel()) return k;
  }
  if (AdlerKernel k = adler32Sse2Kernel()) return k;
  return adler32Plain;
}

}  // namespace

uint32_t adler32Update(uint32_t adler, const uint8_t* data, size_t size) {
  static const AdlerKernel kernel = chooseAdlerKernel();
  return kernel(adler, data, size);
}

}  // namespace brindle
