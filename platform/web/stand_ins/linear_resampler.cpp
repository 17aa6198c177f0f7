// The resampler behind the web build's soxr.h. Output frame j stands at
// source position j * in / out, kept as an exact fraction; it is the source
// frames on either side of that position mixed by the fraction. Only the
// last source frame taken is kept between calls, so input is taken only up
// to the frame the next output frame starts from.
#include <cstdint>
#include <new>
#include <vector>

#include "soxr.h"

struct soxr {
  int64_t inRate = 0, outRate = 0;
  unsigned channels = 0;
  int64_t seen = 0;      // source frames taken so far
  int64_t produced = 0;  // output frames made so far
  std::vector<float> last;  // source frame seen - 1
};

namespace {

// The channel `c` of source frame `k` (seen - 1 <= k < seen + ilen).
float sourceSample(const soxr& r, const float* in, int64_t k, unsigned c) {
  return k == r.seen - 1 ? r.last[c] : in[(k - r.seen) * r.channels + c];
}

void mix(float* out, float a, float b, double fraction) {
  *out = static_cast<float>(a + (static_cast<double>(b) - a) * fraction);
}

}  // namespace

extern "C" {

soxr_io_spec_t soxr_io_spec(unsigned itype, unsigned otype) { return {itype, otype}; }
soxr_quality_spec_t soxr_quality_spec(unsigned long recipe, unsigned long flags) {
  return {recipe, flags};
}
soxr_runtime_spec_t soxr_runtime_spec(unsigned threads) { return {threads}; }

soxr_t soxr_create(double inputRate, double outputRate, unsigned channels, soxr_error_t* error,
                   const soxr_io_spec_t*, const soxr_quality_spec_t*, const soxr_runtime_spec_t*) {
  const bool whole = inputRate >= 1 && inputRate <= 2147483647.0 && outputRate >= 1 &&
                     outputRate <= 2147483647.0 && inputRate == static_cast<int64_t>(inputRate) &&
                     outputRate == static_cast<int64_t>(outputRate);
  if (!whole || channels == 0 || channels > 64) {
    if (error) *error = "rates must be whole frames a second and channels 1 to 64";
    return nullptr;
  }
  soxr* r = new (std::nothrow) soxr;
  if (!r) {
    if (error) *error = "out of memory";
    return nullptr;
  }
  r->inRate = static_cast<int64_t>(inputRate);
  r->outRate = static_cast<int64_t>(outputRate);
  r->channels = channels;
  r->last.assign(channels, 0.0f);
  if (error) *error = nullptr;
  return r;
}

soxr_error_t soxr_process(soxr_t r, soxr_in_t input, size_t ilen, size_t* idone, soxr_out_t output,
                          size_t olen, size_t* odone) {
  const float* in = static_cast<const float*>(input);
  float* out = static_cast<float*>(output);
  size_t made = 0;
  if (!in) {
    // The end: frames owed up to seen * out / in, all from the last frame
    // (the one after it is not there), held.
    while (made < olen && r->produced * r->inRate < r->seen * r->outRate) {
      for (unsigned c = 0; c < r->channels; ++c) out[made * r->channels + c] = r->last[c];
      ++made;
      ++r->produced;
    }
    if (idone) *idone = 0;
    if (odone) *odone = made;
    return nullptr;
  }
  const int64_t available = r->seen + static_cast<int64_t>(ilen);  // frames below this exist
  while (made < olen) {
    const int64_t position = r->produced * r->inRate;
    const int64_t k = position / r->outRate;
    if (k + 1 >= available) break;
    const double fraction = static_cast<double>(position % r->outRate) / r->outRate;
    for (unsigned c = 0; c < r->channels; ++c)
      mix(out + made * r->channels + c, sourceSample(*r, in, k, c),
          sourceSample(*r, in, k + 1, c), fraction);
    ++made;
    ++r->produced;
  }
  // Everything up to the frame the next output starts from is taken.
  int64_t next = r->produced * r->inRate / r->outRate + 1;
  if (next > available) next = available;
  if (next < r->seen) next = r->seen;
  if (next > r->seen) {
    for (unsigned c = 0; c < r->channels; ++c) r->last[c] = sourceSample(*r, in, next - 1, c);
  }
  if (idone) *idone = static_cast<size_t>(next - r->seen);
  r->seen = next;
  if (odone) *odone = made;
  return nullptr;
}

soxr_error_t soxr_clear(soxr_t r) {
  r->seen = 0;
  r->produced = 0;
  r->last.assign(r->channels, 0.0f);
  return nullptr;
}

void soxr_delete(soxr_t r) { delete r; }

}  // extern "C"
