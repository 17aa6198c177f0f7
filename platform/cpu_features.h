// What the processor can run, for choosing between kernel builds at run time.
#pragma once

namespace brindle {

// Whether the processor runs AVX2 instructions; false off x86. Asked once.
bool processorHasAvx2();
// Whether the processor, and the system saving its wide registers, runs the
// AVX-512 byte and word instructions; false off x86. Asked once.
bool processorHasAvx512Bw();

// Whether it runs AVX-512 with byte permutes (F, BW and VBMI, with the
// operating system saving the 512-bit registers); false off x86. Asked once.
bool processorHasAvx512Vbmi();

}  // namespace brindle
