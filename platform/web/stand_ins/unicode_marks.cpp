// The general categories behind the web build's hb.h: the combining mark
// blocks, which is what line breaking asks about.
#include "hb.h"

extern "C" {

hb_unicode_funcs_t* hb_unicode_funcs_get_default(void) { return nullptr; }

hb_unicode_general_category_t hb_unicode_general_category(hb_unicode_funcs_t*,
                                                          hb_codepoint_t c) {
  if ((c >= 0x20DD && c <= 0x20E0) || (c >= 0x20E2 && c <= 0x20E4))
    return HB_UNICODE_GENERAL_CATEGORY_ENCLOSING_MARK;
  if ((c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) ||
      (c >= 0x1DC0 && c <= 0x1DFF) || (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F))
    return HB_UNICODE_GENERAL_CATEGORY_NON_SPACING_MARK;
  return HB_UNICODE_GENERAL_CATEGORY_OTHER;
}

void hb_shape_plan_destroy(hb_shape_plan_t*) {}

}  // extern "C"
