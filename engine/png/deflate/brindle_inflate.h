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

/*
 * The same stream inflated a band at a time into a window the caller holds
 * and slides: null when the zlib header is wrong or memory runs out.
 */
struct brindle_band_inflater;
struct brindle_band_inflater *brindle_band_open(brindle_segment_fn get,
						void *ctx, size_t count);

enum { BRINDLE_BAND_MADE = 0, BRINDLE_BAND_FULL = 1, BRINDLE_BAND_BROKEN = 2 };

/*
 * Inflates on into `window`, whose first `history` bytes are the last ones
 * made (all of them, or 32 KiB at least), up to `capacity` bytes in all,
 * stopping at the first block end at or past `pause_at`.
 * BRINDLE_BAND_MADE: *filled is the window's new length, and *ended is set
 * once the stream has ended with a correct Adler-32 (later bytes ignored).
 * BRINDLE_BAND_FULL: a block did not fit in `capacity`; nothing was taken,
 * so the call can be made again with more room. BRINDLE_BAND_BROKEN: the
 * stream is one zlib refuses, or it has already ended.
 */
int brindle_band_inflate(struct brindle_band_inflater *b, unsigned char *window,
			 size_t history, size_t pause_at, size_t capacity,
			 size_t *filled, int *ended);

void brindle_band_close(struct brindle_band_inflater *b);

#ifdef __cplusplus
}
#endif

#endif
