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

/*
 * Segment `index` (below the count) of a zlib stream held in pieces: stores
 * its first byte in *data and returns its size, 0 for a segment to skip.
 */
typedef size_t (*brindle_segment_fn)(void *ctx, size_t index,
				     const unsigned char **data);

/*
 * As brindle_zlib_inflate_exact for the stream made of segments 0 to
 * count - 1 in order, read where they lie.
 */
int brindle_zlib_inflate_segments(brindle_segment_fn get, void *ctx,
				  size_t count, void *out, size_t expected);

#ifdef __cplusplus
}
#endif

#endif
