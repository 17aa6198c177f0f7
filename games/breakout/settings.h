// Brindle Breakout's settings, kept between runs in the game's data folder:
// the volumes of music and effects, full screen, whole-number scaling and
// the keys that move the paddle. The file is "name value" lines after a first
// line naming the format; it comes from the user's disk, so reading it is
// strict and a file out of shape is set aside whole.
#pragma once

#include <cstdint>
#include <string>

#include "platform/truth.h"

namespace brindle::breakout {

constexpr int32_t kVolumeSteps = 10;  // volumes go 0 (silent) to 10 (full)
constexpr size_t kSettingsFileLimit = 1024;

struct Settings {
  int32_t musicVolume = 8;
  int32_t effectsVolume = 10;
  Truth fullScreen = kFalse;
  Truth wholeNumberScaling = kFalse;
  int32_t keyLeft = 0xCB;   // the paddle's keys, as scan codes (the arrows);
  int32_t keyRight = 0xCD;  // A and D move it too, whatever these are
};

bool operator==(const Settings& a, const Settings& b);

// The settings as their file.
std::string settingsFile(const Settings& settings);
// Reads a file made by settingsFile. False, with `settings` as they were
// and a reason in `why`, when it is not one: a wrong first line, a name not
// known or given twice, a value out of range, a name missing.
bool readSettingsFile(const uint8_t* bytes, size_t size, Settings& settings, std::string& why);

// A key's name for the settings screen: "Left arrow", "J", "Key 0x2A".
std::string keyName(int32_t scancode);

}  // namespace brindle::breakout
