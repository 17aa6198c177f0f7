/* The web build's stand-in for the HarfBuzz interface the text subsystem's
 * headers and its line breaking name. The browser build shapes no font file
 * (the built-in font places one glyph per character), so the types exist for
 * the headers, and of the functions only two are real: the general category
 * answers for the combining mark blocks only (what line breaking asks), and
 * destroying a shape plan accepts the null plans the web build holds. */
#ifndef BRINDLE_WEB_HB_STAND_IN_H
#define BRINDLE_WEB_HB_STAND_IN_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef uint32_t hb_codepoint_t;
typedef int hb_bool_t;

#define HB_TAG(a, b, c, d) \
  ((uint32_t)(a) << 24 | (uint32_t)(b) << 16 | (uint32_t)(c) << 8 | (uint32_t)(d))

typedef enum {
  HB_SCRIPT_INVALID = 0,
  HB_SCRIPT_COMMON = HB_TAG('Z', 'y', 'y', 'y'),
  HB_SCRIPT_LATIN = HB_TAG('L', 'a', 't', 'n')
} hb_script_t;

typedef enum {
  HB_DIRECTION_INVALID = 0,
  HB_DIRECTION_LTR = 4,
  HB_DIRECTION_RTL = 5
} hb_direction_t;

typedef const struct hb_language_impl_t* hb_language_t;
#define HB_LANGUAGE_INVALID ((hb_language_t)0)

typedef struct hb_font_t hb_font_t;
typedef struct hb_buffer_t hb_buffer_t;
typedef struct hb_shape_plan_t hb_shape_plan_t;
typedef struct hb_unicode_funcs_t hb_unicode_funcs_t;

typedef enum {
  HB_UNICODE_GENERAL_CATEGORY_OTHER = 0,
  HB_UNICODE_GENERAL_CATEGORY_FORMAT,
  HB_UNICODE_GENERAL_CATEGORY_SPACING_MARK,
  HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK,
  HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK
} hb_unicode_general_category_t;

/* Null: the stand-in has one table, the combining mark blocks. */
hb_unicode_funcs_t* hb_unicode_funcs_get_default(void);
/* NON_SPACING_MARK for the combining diacritical blocks (U+0300-036F,
 * 1AB0-1AFF, 1DC0-1DFF, 20D0-20FF, FE20-FE2F), ENCLOSING_MARK for U+20DD-20E0
 * and 20E2-20E4, OTHER for everything else. */
hb_unicode_general_category_t hb_unicode_general_category(hb_unicode_funcs_t* funcs,
                                                          hb_codepoint_t codepoint);
/* Nothing: the web build makes no plans. */
void hb_shape_plan_destroy(hb_shape_plan_t* plan);

#ifdef __cplusplus
}
#endif

#endif
