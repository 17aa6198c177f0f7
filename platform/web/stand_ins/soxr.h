/* The web build's stand-in for the libsoxr interface the sound loader and
 * Music call, behind which is a resampler of our own (linear_resampler.cpp):
 * linear interpolation between the two source frames around each output
 * frame's exact position, so a sound at another rate than the output's
 * sounds alike but is not sample for sample what the desktop's libsoxr
 * makes. Interleaved 32-bit float frames only, any channel count. */
#ifndef BRINDLE_WEB_SOXR_STAND_IN_H
#define BRINDLE_WEB_SOXR_STAND_IN_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef const char* soxr_error_t;
typedef struct soxr* soxr_t;
typedef const void* soxr_in_t;
typedef void* soxr_out_t;

enum { SOXR_FLOAT32_I = 0 };
enum { SOXR_QQ = 0, SOXR_LQ = 1, SOXR_MQ = 2, SOXR_HQ = 4, SOXR_VHQ = 6 };

typedef struct { unsigned itype, otype; } soxr_io_spec_t;
typedef struct { unsigned long recipe, flags; } soxr_quality_spec_t;
typedef struct { unsigned num_threads; } soxr_runtime_spec_t;

soxr_io_spec_t soxr_io_spec(unsigned itype, unsigned otype);
soxr_quality_spec_t soxr_quality_spec(unsigned long recipe, unsigned long flags);
soxr_runtime_spec_t soxr_runtime_spec(unsigned num_threads);

/* A resampler from `input_rate` to `output_rate` (whole numbers of frames a
 * second, 1 to 2^31 - 1); null, with `error` set, for anything else. */
soxr_t soxr_create(double input_rate, double output_rate, unsigned num_channels,
                   soxr_error_t* error, const soxr_io_spec_t* io,
                   const soxr_quality_spec_t* quality, const soxr_runtime_spec_t* runtime);
/* Takes up to `ilen` frames at `in` (`idone` of them) and writes up to `olen`
 * at `out` (`odone`); a null `in` ends the input and yields the frames still
 * owed, then none. Never fails once made. */
soxr_error_t soxr_process(soxr_t resampler, soxr_in_t in, size_t ilen, size_t* idone,
                          soxr_out_t out, size_t olen, size_t* odone);
/* Back to the state soxr_create left. */
soxr_error_t soxr_clear(soxr_t resampler);
void soxr_delete(soxr_t resampler);

#ifdef __cplusplus
}
#endif

#endif
