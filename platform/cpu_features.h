// What the processor can run, for choosing between kernel builds at run time.
#pragma once

namespace brindle {

// Whether the processor runs AVX2 instructions; false off x86. Asked once.
bool processorHasAvx2();

}  // namespace brindle
