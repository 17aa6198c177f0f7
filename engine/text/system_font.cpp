// Installed fonts by name through fontconfig.
#include "engine/text/system_font.h"

#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "platform/last_error.h"

namespace brindle {

namespace {

// Family names fontconfig's own configuration maps onto installed fonts:
// asking for one of these takes whatever the system chose for it.
bool isGenericFamily(const std::string& family) {
  static const char* const kGeneric[] = {"sans",      "sans-serif", "serif", "monospace",
                                         "mono",      "system-ui",  "cursive", "fantasy",
                                         "emoji",     "math"};
  for (const char* generic : kGeneric)
    if (family == generic) return true;
  return false;
}

// Lower case without blanks, as fontconfig compares family names.
std::string folded(const char* text) {
  std::string out;
  for (; *text; ++text)
    if (*text != ' ') out += static_cast<char>(std::tolower(static_cast<unsigned char>(*text)));
  return out;
}

// True when one of the families of `match` is the family `asked` names.
bool familyMatches(FcPattern* match, const std::string& asked) {
  FcChar8* family = nullptr;
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &family) == FcResultMatch; ++i)
    if (folded(reinterpret_cast<const char*>(family)) == asked) return true;
  return false;
}

// The family part of a pattern: up to the first ':' or '-' size mark.
std::string familyOf(const char* pattern) {
  std::string family(pattern);
  const size_t end = family.find(':');
  if (end != std::string::npos) family.resize(end);
  return folded(family.c_str());
}

}  // namespace

Truth loadSystemFont(Font& font, const char* family, int32_t pixelHeight) {
  if (!family || !*family) {
    setLastError("font: no family named");
    return kFalse;
  }
  if (!FcInit()) {
    setLastError("font: fontconfig does not start");
    return kFalse;
  }
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family));
  if (!pattern) {
    setLastError("font: \"%s\" is not a font pattern", family);
    return kFalse;
  }
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  const std::string asked = familyOf(family);
  if (!match || (!isGenericFamily(asked) && !familyMatches(match, asked))) {
    if (match) FcPatternDestroy(match);
    setLastError("font: no installed font of the family \"%s\"", family);
    return kFalse;
  }
  FcChar8* file = nullptr;
  Truth loaded = kFalse;
  if (FcPatternGetString(match, FC_FILE, 0, &file) == FcResultMatch) {
    const std::string path(reinterpret_cast<const char*>(file));
    loaded = loadFontFile(font, path.c_str(), pixelHeight);
    if (!loaded) setLastError("font: %s (for \"%s\") does not load", path.c_str(), family);
  } else {
    setLastError("font: the match for \"%s\" names no file", family);
  }
  FcPatternDestroy(match);
  return loaded;
}

}  // namespace brindle
