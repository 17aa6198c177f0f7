/*
 * decompress_variants.h: the decompressor for one instruction set, compiled
 * twice from decompress_template.h: PLAIN_FUNCNAME reads one buffer,
 * SEGMENTS_FUNCNAME a list of segments; the template takes
 * VARIANT_ATTRIBUTES and BMI2_EXTRACT_VARBITS when defined. (Brindlecore.)
 */

#define SEGMENTED 0
#define SEG_REFILL_HOOK() (void)0
#define FUNCNAME PLAIN_FUNCNAME
#include "decompress_template.h"
#undef SEGMENTED
#undef SEG_REFILL_HOOK

#define SEGMENTED 1
#define SEG_REFILL_HOOK() if (in_next == in_end) SEG_NEXT()
#define FUNCNAME SEGMENTS_FUNCNAME
#include "decompress_template.h"
#undef SEGMENTED
#undef SEG_REFILL_HOOK

#undef PLAIN_FUNCNAME
#undef SEGMENTS_FUNCNAME
#undef VARIANT_ATTRIBUTES
