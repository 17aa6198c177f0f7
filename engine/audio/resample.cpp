// Resampling to the output rate, once at load, with libsoxr (its high
// quality setting: a linear-phase filter with 20-bit precision), fed in
// slices so that what it works on stays in the processor's caches.
#include <soxr.h>

#include <cstdlib>

#include "engine/audio/sound_decode.h"

namespace brindle {

namespace {

constexpr int64_t kSliceFrames = 16384;

struct Resampler {
  soxr_t soxr = nullptr;
  ~Resampler() {
    if (soxr) soxr_delete(soxr);
  }
};

}  // namespace

bool resampleToOutputRate(StereoBuffer& buffer, int32_t rate) {
  if (rate == kSoundRate) return true;
  if (rate <= 0 || buffer.frames <= 0) return false;
  // soxr gives about frames x ratio frames; a few more are room to spare.
  const int64_t wanted = (buffer.frames * static_cast<int64_t>(kSoundRate) + rate - 1) / rate + 64;
  if (wanted > kMaxSoundFrames + 64) return false;
  StereoBuffer resampled;
  if (!reserveFrames(resampled, wanted > kMaxSoundFrames ? kMaxSoundFrames : wanted)) return false;
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // One thread: loading must not start a pool behind the game's back (and
  // soxr's OpenMP threads were slower here than one).
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  Resampler resampler;
  soxr_error_t error = nullptr;
  resampler.soxr = soxr_create(rate, kSoundRate, 2, &error, &io, &quality, &runtime);
  if (!resampler.soxr || error) return false;
  int64_t in = 0, out = 0;
  for (;;) {
    const int64_t slice = buffer.frames - in < kSliceFrames ? buffer.frames - in : kSliceFrames;
    size_t used = 0, made = 0;
    // A null input (once all is in) asks soxr to flush what it holds.
    error = soxr_process(resampler.soxr, slice > 0 ? buffer.data + in * 2 : nullptr,
                         static_cast<size_t>(slice), &used, resampled.data + out * 2,
                         static_cast<size_t>(resampled.capacity - out), &made);
    if (error) return false;
    in += static_cast<int64_t>(used);
    out += static_cast<int64_t>(made);
    if (slice == 0 && made == 0) break;
    if (out == resampled.capacity) return false;
  }
  if (out == 0) return false;
  resampled.frames = out;
  swapFrames(buffer, resampled);
  return true;
}

}  // namespace brindle
