// Resampling to the output rate, once at load, with libsoxr (its high
// quality setting: a linear-phase filter with 20-bit precision).
#include <soxr.h>

#include <cstdlib>

#include "engine/audio/sound_decode.h"

namespace brindle {

bool resampleToOutputRate(StereoBuffer& buffer, int32_t rate) {
  if (rate == kSoundRate) return true;
  if (rate <= 0 || buffer.frames <= 0) return false;
  // soxr gives round(frames x ratio) frames; a few more are room to spare.
  const int64_t wanted =
      (buffer.frames * static_cast<int64_t>(kSoundRate) + rate - 1) / rate + 16;
  if (wanted > kMaxSoundFrames + 16) return false;
  StereoBuffer resampled;
  if (!reserveFrames(resampled, wanted > kMaxSoundFrames ? kMaxSoundFrames : wanted)) return false;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // One thread: loading must not start a pool behind the game's back.
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  size_t used = 0, made = 0;
  const soxr_error_t error =
      soxr_oneshot(rate, kSoundRate, 2, buffer.data, static_cast<size_t>(buffer.frames), &used,
                   resampled.data, static_cast<size_t>(resampled.capacity), &made, &io, &quality,
                   &runtime);
  if (error || made == 0) return false;
  resampled.frames = static_cast<int64_t>(made);
  swapFrames(buffer, resampled);
  return true;
}

}  // namespace brindle
