// Whether the space glyph takes part in a font's shaping for a script and
// direction. HarfBuzz changes glyphs and positions only through the lookups
// its shape plan applies (and, for fonts without OpenType layout, the AAT
// tables and the old kern table); when none of the plan's lookups names the
// space glyph, nothing reaches across a space, and the words between spaces
// shape alone exactly as they shape in the line.
#include <hb-aat.h>
#include <hb-ot.h>

#include "engine/text/font_face.h"
#include "engine/text/word_cache.h"

namespace brindle {

namespace {

// Whether any lookup `plan` applies from `table` (GSUB or GPOS) names `glyph`.
bool lookupsName(hb_shape_plan_t* plan, hb_face_t* face, hb_tag_t table, hb_codepoint_t glyph) {
  hb_set_t* lookups = hb_set_create();
  hb_set_t* sets[4] = {hb_set_create(), hb_set_create(), hb_set_create(), hb_set_create()};
  hb_ot_shape_plan_collect_lookups(plan, table, lookups);
  bool named = !hb_set_allocation_successful(lookups);
  for (hb_codepoint_t lookup = HB_SET_VALUE_INVALID; !named && hb_set_next(lookups, &lookup);) {
    for (hb_set_t* set : sets) hb_set_clear(set);
    hb_ot_layout_lookup_collect_glyphs(face, table, lookup, sets[0], sets[1], sets[2], sets[3]);
    for (hb_set_t* set : sets)
      named = named || hb_set_has(set, glyph) || !hb_set_allocation_successful(set);
  }
  for (hb_set_t* set : sets) hb_set_destroy(set);
  hb_set_destroy(lookups);
  return named;
}

bool hasTable(hb_face_t* face, hb_tag_t tag) {
  hb_blob_t* blob = hb_face_reference_table(face, tag);
  const bool present = hb_blob_get_length(blob) > 0;
  hb_blob_destroy(blob);
  return present;
}

}  // namespace

hb_shape_plan_t* shapePlan(FontFace& face, hb_script_t script, hb_direction_t direction,
                           hb_language_t language) {
  hb_segment_properties_t properties = HB_SEGMENT_PROPERTIES_DEFAULT;
  properties.direction = direction;
  properties.script = script;
  properties.language = language;
  return hb_shape_plan_create_cached(hb_font_get_face(face.shaper), &properties, nullptr, 0,
                                     nullptr);
}

bool spaceOutsideLookups(FontFace& face, hb_script_t script, hb_direction_t direction,
                         hb_language_t language) {
  hb_codepoint_t space = 0;
  if (!hb_font_get_nominal_glyph(face.shaper, U' ', &space)) return false;
  hb_face_t* tables = hb_font_get_face(face.shaper);
  if (hb_aat_layout_has_substitution(tables) || hb_aat_layout_has_positioning(tables) ||
      hb_aat_layout_has_tracking(tables))
    return false;
  if (!hb_ot_layout_has_positioning(tables) && hasTable(tables, HB_TAG('k', 'e', 'r', 'n')))
    return false;
  hb_shape_plan_t* plan = shapePlan(face, script, direction, language);
  const bool named = lookupsName(plan, tables, HB_OT_TAG_GSUB, space) ||
                     lookupsName(plan, tables, HB_OT_TAG_GPOS, space);
  hb_shape_plan_destroy(plan);
  return !named;
}

}  // namespace brindle
