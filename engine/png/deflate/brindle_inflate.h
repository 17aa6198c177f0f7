/* The strict whole-buffer zlib inflater of the PNG reader. */
#ifndef BRINDLE_INFLATE_H
#define BRINDLE_INFLATE_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Inflates the zlib stream at `in` into exactly `expected` bytes at `out`.
 * 0 only when the stream is one that zlib's inflate accepts, it ends with a
 * correct Adler-32 and it gives exactly `expected` bytes; bytes after the
 * Adler-32 are ignored. Non-zero for anything else.
 */
int brindle_zlib_inflate_exact(const void *in, size_t in_nbytes, void *out,
			       size_t expected);

#ifdef __cplusplus
}
#endif

#endif
