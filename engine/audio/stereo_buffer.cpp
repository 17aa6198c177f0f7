// The decoders' growing stereo buffer.
#include <cstdlib>

#include "engine/audio/sound_decode.h"

namespace brindle {

StereoBuffer::~StereoBuffer() { std::free(data); }

bool reserveFrames(StereoBuffer& buffer, int64_t more) {
  if (more < 0 || more > kMaxSoundFrames - buffer.frames) return false;
  const int64_t needed = buffer.frames + more;
  if (needed <= buffer.capacity) return true;
  // Grow by half again so appends stay cheap without doubling the overshoot.
  int64_t capacity = buffer.capacity + buffer.capacity / 2;
  if (capacity < needed) capacity = needed;
  if (capacity < 4096) capacity = needed < 4096 ? 4096 : needed;
  if (capacity > kMaxSoundFrames) capacity = kMaxSoundFrames;
  void* grown = std::realloc(buffer.data, static_cast<size_t>(capacity) * 2 * sizeof(float));
  if (!grown) return false;
  buffer.data = static_cast<float*>(grown);
  buffer.capacity = capacity;
  return true;
}

float* takeSamples(StereoBuffer& buffer) {
  float* data = buffer.data;
  buffer.data = nullptr;
  buffer.frames = buffer.capacity = 0;
  return data;
}

}  // namespace brindle
