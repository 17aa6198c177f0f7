// The table from drawing mode to row operation: the block transfer's plain
// kernels for modes 0 to 7, the blenders' row kernels for 8 to 37 and the
// caller's blender for 38, the choices drawImage makes for a 4-byte image.
#include "engine/image/mode_rows.h"

#include "engine/blend/blend.h"
#include "engine/image/draw.h"

namespace brindle {

namespace {

// The add mode's factor for drawing mode 7, as drawImage passes it.
constexpr uint32_t kAddModeFactor = 255;

}  // namespace

void ModeRows::run(uint32_t* destination, const uint32_t* source, int32_t count) const {
  if (count <= 0) return;
  if (copy) {
    copy(reinterpret_cast<uint8_t*>(destination), reinterpret_cast<const uint8_t*>(source),
         static_cast<size_t>(count) * 4);
  } else if (plain) {
    plain(destination, source, static_cast<size_t>(count), factor);
  } else if (blend) {
    blend(destination, source, count, nullptr);
  } else if (blender) {
    for (int32_t i = 0; i < count; ++i)
      destination[i] = blender(source[i], destination[i], parameter);
  }
}

bool modeRowsFor(int32_t mode, Blender blender, void* parameter, ModeRows& rows) {
  rows = ModeRows{};
  const BlitKernels& kernels = activeBlitKernels();
  static constexpr PixelRowKernel BlitKernels::*kPlainKernels[] = {
      &BlitKernels::invert, &BlitKernels::transparent, &BlitKernels::bitAnd,
      &BlitKernels::bitOr,  &BlitKernels::bitXor,      &BlitKernels::alpha,
      &BlitKernels::add,
  };
  if (mode == kDrawCopy) {
    rows.copy = kernels.copy;
  } else if (mode >= kDrawInvert && mode <= kDrawAdd) {
    rows.plain = kernels.*kPlainKernels[mode - kDrawInvert];
    rows.factor = mode == kDrawAdd ? kAddModeFactor : 0;
  } else if (mode == kDrawCustom) {
    rows.blender = blender;
    rows.parameter = parameter;
    return blender != nullptr;
  } else {
    rows.blend = blendRowKernel(mode);
    return rows.blend != nullptr;
  }
  return true;
}

}  // namespace brindle
