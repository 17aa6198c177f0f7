/* The web build's stand-in for the zlib interface the engine calls: the
 * checksum is real, and compression and decompression through this interface
 * fail, since the browser build carries no zlib. PNG images are read through
 * the engine's own inflater, which needs none of this. */
#ifndef BRINDLE_WEB_ZLIB_STAND_IN_H
#define BRINDLE_WEB_ZLIB_STAND_IN_H

#ifdef __cplusplus
extern "C" {
#endif

typedef unsigned char Bytef;
typedef unsigned int uInt;
typedef unsigned long uLong;
typedef uLong uLongf;

enum {
  Z_OK = 0,
  Z_STREAM_END = 1,
  Z_STREAM_ERROR = -2,
  Z_DATA_ERROR = -3,
  Z_MEM_ERROR = -4,
  Z_BUF_ERROR = -5,
  Z_NO_FLUSH = 0,
  Z_FINISH = 4,
  Z_FILTERED = 1,
  Z_DEFAULT_STRATEGY = 0,
  Z_DEFLATED = 8
};
#define Z_NULL 0

typedef struct z_stream_s {
  const Bytef *next_in;
  uInt avail_in;
  uLong total_in;
  Bytef *next_out;
  uInt avail_out;
  uLong total_out;
  const char *msg;
} z_stream;

/* CRC-32 of the PNG and gzip formats, continued from `crc` (0 to start). */
uLong crc32(uLong crc, const Bytef *bytes, uInt length);

/* All of these fail: Z_STREAM_ERROR, or Z_DATA_ERROR for uncompress. */
int inflateInit(z_stream *stream);
int inflate(z_stream *stream, int flush);
int inflateEnd(z_stream *stream);
int uncompress(Bytef *out, uLongf *outLength, const Bytef *in, uLong inLength);
int deflateInit2(z_stream *stream, int level, int method, int windowBits, int memLevel,
                 int strategy);
int deflate(z_stream *stream, int flush);
int deflateEnd(z_stream *stream);
uLong deflateBound(z_stream *stream, uLong length);

#ifdef __cplusplus
}
#endif

#endif
