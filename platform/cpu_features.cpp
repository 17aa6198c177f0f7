// The processor's features, read once.
#include "platform/cpu_features.h"

namespace brindle {

bool processorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  // Initialised here too, in case the first question comes from a static
  // constructor that runs before the runtime's own.
  static const bool hasAvx2 = (__builtin_cpu_init(), __builtin_cpu_supports("avx2") != 0);
  return hasAvx2;
#else
  return false;
#endif
}

bool processorHasAvx512Bw() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512bw") != 0);
  return has;
#else
  return false;
#endif
}

bool processorHasAvx512Vbmi() {
#if defined(__x86_64__) || defined(__i386__)
  // The runtime's answers already include the operating system's support.
  static const bool has = (__builtin_cpu_init(), __builtin_cpu_supports("avx512f") != 0 &&
                                                     __builtin_cpu_supports("avx512bw") != 0 &&
                                                     __builtin_cpu_supports("avx512vbmi") != 0);
  return has;
#else
  return false;
#endif
}

}  // namespace brindle
