/* The web build's stand-in for the few declarations of the system deflate
 * library that the engine's inflater and the PNG container use: the result
 * codes and the two checksums, implemented in stand_ins.cpp. */
#ifndef LIBDEFLATE_H
#define LIBDEFLATE_H

#include <stddef.h>
#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

enum libdeflate_result {
  LIBDEFLATE_SUCCESS = 0,
  LIBDEFLATE_BAD_DATA = 1,
  LIBDEFLATE_SHORT_OUTPUT = 2,
  LIBDEFLATE_INSUFFICIENT_SPACE = 3
};

/* Adler-32 of `length` bytes continued from `adler` (1 to start). */
uint32_t libdeflate_adler32(uint32_t adler, const void *bytes, size_t length);
/* CRC-32 of `length` bytes continued from `crc` (0 to start). */
uint32_t libdeflate_crc32(uint32_t crc, const void *bytes, size_t length);

#ifdef __cplusplus
}
#endif

#endif
