// Where the decoders put their frames: straight into the sound's buffer at
// the output rate, or through libsoxr (its high quality setting: a
// linear-phase filter with 20-bit precision) slice by slice from any other
// rate, so a resampled sound never exists whole at its first rate as well,
// and what soxr works on stays in the processor's caches.
#include <soxr.h>

#include "engine/audio/sound_decode.h"
#include "platform/last_error.h"

namespace brindle {

namespace {

soxr_t resamplerOf(const FrameSink& sink) { return static_cast<soxr_t>(sink.resampler); }

// Output room for `frames` more input frames at the sink's rate.
bool reserveResampled(FrameSink& sink, int64_t frames) {
  return reserveFrames(sink.out, (frames * kSoundRate + sink.rate - 1) / sink.rate + 64);
}

}  // namespace

void* makeResampler(int32_t rate) {
  const soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_I, SOXR_FLOAT32_I);
  const soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
  // One thread: loading must not start a pool behind the game's back (and
  // soxr's OpenMP threads were slower here than one).
  const soxr_runtime_spec_t runtime = soxr_runtime_spec(1);
  soxr_error_t error = nullptr;
  soxr_t resampler = soxr_create(rate, kSoundRate, 2, &error, &io, &quality, &runtime);
  if (resampler && error) {
    soxr_delete(resampler);
    return nullptr;
  }
  return resampler;
}

bool lengthFits(FrameSink& sink, int32_t rate, uint64_t frames) {
  if (rate <= 0) return true;
  const uint64_t limit = static_cast<uint64_t>(sink.out.limit);
  // Frames at the output rate, without overflow: compared in source frames.
  const uint64_t most = limit / kSoundRate * static_cast<uint64_t>(rate) +
                        limit % kSoundRate * static_cast<uint64_t>(rate) / kSoundRate;
  if (frames <= most) return true;
  setLastError("sound: %llu frames at %d Hz, longer than the %lld its file's size allows",
               static_cast<unsigned long long>(frames), rate,
               static_cast<long long>(sink.out.limit));
  sink.out.reasonGiven = true;
  return false;
}

FrameSink::~FrameSink() {
  if (resampler) soxr_delete(static_cast<soxr_t>(resampler));
}

bool startFrames(FrameSink& sink, int32_t rate, int64_t expectedFrames) {
  if (sink.rate != 0 || rate < kMinSourceRate || rate > kMaxSourceRate) return false;
  sink.rate = rate;
  if (rate != kSoundRate) {
    sink.resampler = makeResampler(rate);
    if (!sink.resampler) return false;
  }
  if (expectedFrames <= 0) return true;
  if (!lengthFits(sink, rate, static_cast<uint64_t>(expectedFrames))) return false;
  return rate == kSoundRate ? reserveFrames(sink.out, expectedFrames)
                            : reserveResampled(sink, expectedFrames);
}

float* frameRoom(FrameSink& sink, int32_t count) {
  if (sink.rate == 0 || count < 1 || count > kSinkSliceFrames) return nullptr;
  if (sink.rate != kSoundRate) return sink.staging;
  if (!reserveFrames(sink.out, count)) return nullptr;
  return sink.out.data + 2 * sink.out.frames;
}

bool addFrames(FrameSink& sink, int32_t count) {
  if (sink.rate == kSoundRate) {
    sink.out.frames += count;
    return true;
  }
  int32_t in = 0;
  while (in < count) {
    if (!reserveResampled(sink, count - in)) return false;
    size_t used = 0, made = 0;
    const soxr_error_t error =
        soxr_process(resamplerOf(sink), sink.staging + 2 * in, static_cast<size_t>(count - in),
                     &used, sink.out.data + 2 * sink.out.frames,
                     static_cast<size_t>(sink.out.capacity - sink.out.frames), &made);
    if (error || (used == 0 && made == 0)) return false;
    in += static_cast<int32_t>(used);
    sink.out.frames += static_cast<int64_t>(made);
  }
  return true;
}

bool finishFrames(FrameSink& sink) {
  if (sink.rate != kSoundRate && sink.resampler) {
    // A null input asks soxr for what it still holds, until it has no more.
    for (;;) {
      if (!reserveFrames(sink.out, kSinkSliceFrames)) return false;
      size_t made = 0;
      const soxr_error_t error =
          soxr_process(resamplerOf(sink), nullptr, 0, nullptr, sink.out.data + 2 * sink.out.frames,
                       static_cast<size_t>(sink.out.capacity - sink.out.frames), &made);
      if (error) return false;
      if (made == 0) break;
      sink.out.frames += static_cast<int64_t>(made);
    }
  }
  return sink.out.frames > 0;
}

}  // namespace brindle
