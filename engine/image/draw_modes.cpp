// The names of the drawing modes, for pictures, menus and messages.
#include "engine/image/draw_modes.h"

namespace brindle {

// Turns a drawing mode number into its display name by direct table lookup; the strings are
// literals, so a caller never frees them.
const char* drawModeName(int32_t mode) {
  // Position is the mode number, so the order must follow the DrawMode values: index 10 is
  // Multiply. A missing entry would leave a null at the end.
  static constexpr const char* kNames[kDrawModeCount] = {
      "Copy",          "Invert",        "Transparent",      "And",
      "Or",            "Xor",           "Alpha",            "Add",
      "KeepDestination", "Normal",      "Multiply",         "Screen",
      "Darken",        "Lighten",       "Difference",       "Exclusion",
      "Negation",      "Interpolation", "LinearLight",      "Average",
      "Overlay",       "HardLight",     "SoftLight",        "ColorDodge",
      "InverseColorDodge", "SoftDodge", "ColorBurn",        "InverseColorBurn",
      "SoftBurn",      "Reflect",       "Glow",             "Freeze",
      "Heat",          "Additive",      "Subtractive",      "RedChannel",
      "GreenChannel",  "BlueChannel",   "Custom",
  };
  // The parameter is signed, so both ends need testing before it indexes the table.
  if (mode < 0 || mode >= kDrawModeCount) return nullptr;
  return kNames[mode];
}

}  // namespace brindle
