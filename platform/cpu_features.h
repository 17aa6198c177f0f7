// What the processor can run, for choosing between kernel builds at run time.
#pragma once

namespace brindle {

// Whether the processor runs AVX2 instructions; false off x86. Asked once.
bool processorHasAvx2();
// Whether the processor, and the system saving its wide registers, runs the
// AVX-512 byte and word instructions; false off x86. Asked once.
bool processorHasAvx512Bw();

}  // namespace brindle
