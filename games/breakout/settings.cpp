// The settings and their file.
#include "games/breakout/settings.h"

#include <cstdio>
#include <vector>

namespace brindle::breakout {

namespace {

// Converts Settings to text and back through one table of fields, so the writer and the reader
// share the same names and ranges. settingsFile writes one line per table entry, in table order.
// readSettingsFile splits the bytes into lines, checks each against the table, collects the values
// in a local Settings and hands them over only when each entry has come exactly once, in whatever
// order. keyName stands apart and turns a scan code into text for the screen.
constexpr const char* kFileHeader = "brindle-breakout settings 1";

// An entry sets one of the two member pointers and leaves the other null; the code tests `number`
// to tell which. Both limits are inclusive and are checked for truth values too.
struct Field {
  const char* name;
  int32_t Settings::*number;  // or
  Truth Settings::*truth;
  int32_t lowest, highest;
};

// The reader demands each entry listed here, so a file written before an entry was added is
// refused whole.
const std::vector<Field>& fields() {
  static const std::vector<Field> all = {
      {"music", &Settings::musicVolume, nullptr, 0, kVolumeSteps},
      {"effects", &Settings::effectsVolume, nullptr, 0, kVolumeSteps},
      {"fullscreen", nullptr, &Settings::fullScreen, 0, 1},
      {"wholescale", nullptr, &Settings::wholeNumberScaling, 0, 1},
      {"left", &Settings::keyLeft, nullptr, 1, 0xFF},
      {"right", &Settings::keyRight, nullptr, 1, 0xFF},
  };
  return all;
}

// A whole number without sign or leading zeros, up to 999.
bool parseNumber(const std::string& text, int32_t& value) {
  // Three digits keep the sum below 1000, far from overflow, and still cover the widest range in
  // the table, up to 0xFF (255). "0" passes, "08" and "" do not.
  if (text.empty() || text.size() > 3 || (text.size() > 1 && text[0] == '0')) return false;
  value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    value = value * 10 + (c - '0');
  }
  return true;
}

}  // namespace

// A field added to Settings must be compared here as well, or two settings differing only in it
// count as equal.
bool operator==(const Settings& a, const Settings& b) {
  return a.musicVolume == b.musicVolume && a.effectsVolume == b.effectsVolume &&
         a.fullScreen == b.fullScreen && a.wholeNumberScaling == b.wholeNumberScaling &&
         a.keyLeft == b.keyLeft && a.keyRight == b.keyRight;
}

std::string settingsFile(const Settings& settings) {
  std::string file = std::string(kFileHeader) + "\n";
  for (const Field& f : fields()) {
    const int32_t value = f.number ? settings.*f.number : (settings.*f.truth != kFalse ? 1 : 0);
    file += std::string(f.name) + " " + std::to_string(value) + "\n";
  }
  return file;
}

bool readSettingsFile(const uint8_t* bytes, size_t size, Settings& settings, std::string& why) {
  // Null bytes become empty text, which yields no lines and is refused below.
  const std::string text(reinterpret_cast<const char*>(bytes), bytes ? size : 0);
  std::vector<std::string> lines;
  for (size_t start = 0; start < text.size();) {
    const size_t end = text.find('\n', start);
    if (end == std::string::npos) {
      why = "the last line has no end";
      return false;
    }
    lines.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  if (lines.empty() || lines[0] != kFileHeader) {
    why = "not a settings file";
    return false;
  }
  // Values gather in a local copy, so a refusal halfway through leaves the caller's settings
  // untouched.
  Settings read;
  std::vector<bool> seen(fields().size(), false);
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    const size_t space = line.find(' ');
    const std::string name = line.substr(0, space);
    size_t index = 0;
    while (index < fields().size() && name != fields()[index].name) ++index;
    int32_t value = 0;
    // The order of the tests matters: `index` must be known to lie inside the table before `seen`
    // and the limits are looked up with it. "left 0" gets as far as the lowest value, 1, and fails
    // there.
    if (space == std::string::npos || index == fields().size() || seen[index] ||
        !parseNumber(line.substr(space + 1), value) || value < fields()[index].lowest ||
        value > fields()[index].highest) {
      why = "line " + std::to_string(i + 1) + " is not a known setting with its value";
      return false;
    }
    seen[index] = true;
    const Field& f = fields()[index];
    if (f.number) read.*f.number = value;
    else read.*f.truth = value ? kTrue : kFalse;
  }
  for (size_t index = 0; index < seen.size(); ++index) {
    if (!seen[index]) {
      why = std::string("no ") + fields()[index].name + " setting";
      return false;
    }
  }
  settings = read;
  return true;
}

std::string keyName(int32_t scancode) {
  // The scan codes of a PC keyboard's letter rows, in order.
  static const char* const kRows[] = {"QWERTYUIOP", "ASDFGHJKL", "ZXCVBNM"};
  static const int32_t kRowStarts[] = {0x10, 0x1E, 0x2C};
  for (int32_t row = 0; row < 3; ++row) {
    const std::string letters = kRows[row];
    // Only the row holding the code gives an offset inside its letters: 0x24 is 20 past the first
    // start, beyond its 10 letters, but 6 past 0x1E, which is "J".
    const int32_t at = scancode - kRowStarts[row];
    if (at >= 0 && at < static_cast<int32_t>(letters.size())) return std::string(1, letters[at]);
  }
  switch (scancode) {
    case 0xCB: return "Left arrow";
    case 0xCD: return "Right arrow";
    case 0xC8: return "Up arrow";
    case 0xD0: return "Down arrow";
    case 0x39: return "Space";
    case 0x1C: return "Enter";
    case 0x2A: return "Left Shift";
    case 0x36: return "Right Shift";
    case 0x1D: return "Left Ctrl";
    case 0x9D: return "Right Ctrl";
    default: break;
  }
  char text[16];
  std::snprintf(text, sizeof text, "Key 0x%02X", static_cast<unsigned>(scancode & 0xFF));
  return text;
}

}  // namespace brindle::breakout
