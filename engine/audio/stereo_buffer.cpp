// The decoders' growing stereo buffer.
#include <cstdlib>

#include "engine/audio/sound_decode.h"
#include "platform/last_error.h"

namespace brindle {

// Holds decoded stereo frames in one realloc-grown block, capped by a limit that can be derived
// from the input's byte count. Reserving only makes room; whoever writes the samples advances
// `frames` itself.
StereoBuffer::~StereoBuffer() { std::free(data); }

int64_t soundFrameBudget(size_t fileBytes) {
  const int64_t room = (kMaxSoundFrames - kSoundFloorFrames) / kSoundFramesPerByte;
  // Comparing before multiplying keeps the product below from overflowing or passing
  // kMaxSoundFrames.
  if (fileBytes >= static_cast<size_t>(room)) return kMaxSoundFrames;
  return kSoundFloorFrames + static_cast<int64_t>(fileBytes) * kSoundFramesPerByte;
}

bool reserveFrames(StereoBuffer& buffer, int64_t more) {
  // Subtracting avoids the overflow that frames + more could hit.
  if (more < 0 || more > buffer.limit - buffer.frames) {
    setLastError("sound: longer than %lld frames, the most its file's size allows",
                 static_cast<long long>(buffer.limit));
    buffer.reasonGiven = true;
    return false;
  }
  const int64_t needed = buffer.frames + more;
  if (needed <= buffer.capacity) return true;
  // Grow by half again so appends stay cheap without doubling the overshoot.
  int64_t capacity = buffer.capacity + buffer.capacity / 2;
  if (capacity < needed) capacity = needed;
  if (capacity < 4096) capacity = needed < 4096 ? 4096 : needed;
  // Still at least `needed`, which the first check held within the limit.
  if (capacity > buffer.limit) capacity = buffer.limit;
  void* grown = std::realloc(buffer.data, static_cast<size_t>(capacity) * 2 * sizeof(float));
  // A failed realloc leaves the old block valid and still owned by the buffer.
  if (!grown) {
    setLastError("sound: out of memory for %lld frames", static_cast<long long>(capacity));
    buffer.reasonGiven = true;
    return false;
  }
  buffer.data = static_cast<float*>(grown);
  buffer.capacity = capacity;
  return true;
}

// The caller must release the block with std::free, and read `frames` before this zeroes it.
float* takeSamples(StereoBuffer& buffer) {
  float* data = buffer.data;
  buffer.data = nullptr;
  buffer.frames = buffer.capacity = 0;
  return data;
}

}  // namespace brindle
