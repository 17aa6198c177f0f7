// The named keys are the codes the SDL backend puts in key events.
#include "platform/keys.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <set>

#include "platform/sdl/key_codes.h"

namespace brindle {
namespace {

// Checks the named key constants against pcScanCode in both directions. The first loop walks a
// hand-written table and requires each constant to equal the code that its SDL scancode translates
// to, to be unique, and to lie strictly between 0 and kKeyCount. It also collects the constants in
// a set. The second loop then runs over SDL's whole scancode range and requires every nonzero code
// to be in that set, so a code without a table row is caught as well. The set has to be filled
// before the sweep starts.
TEST(Keys, EachNameIsTheCodeItsKeyProduces) {
  // A new named key needs a row here: the sweep below knows only the constants listed, so it would
  // report the code as having no name. List each constant once, even if several SDL scancodes
  // translate to it, because a second row with the same constant fails the uniqueness check.
  const struct {
    int32_t key;
    SDL_Scancode sdl;
  } pairs[] = {
      {kKeyA, SDL_SCANCODE_A},
      {kKeyB, SDL_SCANCODE_B},
      {kKeyC, SDL_SCANCODE_C},
      {kKeyD, SDL_SCANCODE_D},
      {kKeyE, SDL_SCANCODE_E},
      {kKeyF, SDL_SCANCODE_F},
      {kKeyG, SDL_SCANCODE_G},
      {kKeyH, SDL_SCANCODE_H},
      {kKeyI, SDL_SCANCODE_I},
      {kKeyJ, SDL_SCANCODE_J},
      {kKeyK, SDL_SCANCODE_K},
      {kKeyL, SDL_SCANCODE_L},
      {kKeyM, SDL_SCANCODE_M},
      {kKeyN, SDL_SCANCODE_N},
      {kKeyO, SDL_SCANCODE_O},
      {kKeyP, SDL_SCANCODE_P},
      {kKeyQ, SDL_SCANCODE_Q},
      {kKeyR, SDL_SCANCODE_R},
      {kKeyS, SDL_SCANCODE_S},
      {kKeyT, SDL_SCANCODE_T},
      {kKeyU, SDL_SCANCODE_U},
      {kKeyV, SDL_SCANCODE_V},
      {kKeyW, SDL_SCANCODE_W},
      {kKeyX, SDL_SCANCODE_X},
      {kKeyY, SDL_SCANCODE_Y},
      {kKeyZ, SDL_SCANCODE_Z},
      {kKey0, SDL_SCANCODE_0},
      {kKey1, SDL_SCANCODE_1},
      {kKey2, SDL_SCANCODE_2},
      {kKey3, SDL_SCANCODE_3},
      {kKey4, SDL_SCANCODE_4},
      {kKey5, SDL_SCANCODE_5},
      {kKey6, SDL_SCANCODE_6},
      {kKey7, SDL_SCANCODE_7},
      {kKey8, SDL_SCANCODE_8},
      {kKey9, SDL_SCANCODE_9},
      {kKeyF1, SDL_SCANCODE_F1},
      {kKeyF2, SDL_SCANCODE_F2},
      {kKeyF3, SDL_SCANCODE_F3},
      {kKeyF4, SDL_SCANCODE_F4},
      {kKeyF5, SDL_SCANCODE_F5},
      {kKeyF6, SDL_SCANCODE_F6},
      {kKeyF7, SDL_SCANCODE_F7},
      {kKeyF8, SDL_SCANCODE_F8},
      {kKeyF9, SDL_SCANCODE_F9},
      {kKeyF10, SDL_SCANCODE_F10},
      {kKeyF11, SDL_SCANCODE_F11},
      {kKeyF12, SDL_SCANCODE_F12},
      {kKeyF13, SDL_SCANCODE_F13},
      {kKeyF14, SDL_SCANCODE_F14},
      {kKeyF15, SDL_SCANCODE_F15},
      {kKeyF16, SDL_SCANCODE_F16},
      {kKeyF17, SDL_SCANCODE_F17},
      {kKeyF18, SDL_SCANCODE_F18},
      {kKeyF19, SDL_SCANCODE_F19},
      {kKeyF20, SDL_SCANCODE_F20},
      {kKeyF21, SDL_SCANCODE_F21},
      {kKeyF22, SDL_SCANCODE_F22},
      {kKeyF23, SDL_SCANCODE_F23},
      {kKeyF24, SDL_SCANCODE_F24},
      {kKeyEscape, SDL_SCANCODE_ESCAPE},
      {kKeyEnter, SDL_SCANCODE_RETURN},
      {kKeySpace, SDL_SCANCODE_SPACE},
      {kKeyTab, SDL_SCANCODE_TAB},
      {kKeyBackspace, SDL_SCANCODE_BACKSPACE},
      {kKeyMinus, SDL_SCANCODE_MINUS},
      {kKeyEquals, SDL_SCANCODE_EQUALS},
      {kKeyLeftBracket, SDL_SCANCODE_LEFTBRACKET},
      {kKeyRightBracket, SDL_SCANCODE_RIGHTBRACKET},
      {kKeySemicolon, SDL_SCANCODE_SEMICOLON},
      {kKeyApostrophe, SDL_SCANCODE_APOSTROPHE},
      {kKeyGrave, SDL_SCANCODE_GRAVE},
      {kKeyBackslash, SDL_SCANCODE_BACKSLASH},
      {kKeyComma, SDL_SCANCODE_COMMA},
      {kKeyPeriod, SDL_SCANCODE_PERIOD},
      {kKeySlash, SDL_SCANCODE_SLASH},
      {kKeyNonUsBackslash, SDL_SCANCODE_NONUSBACKSLASH},
      {kKeyLeftShift, SDL_SCANCODE_LSHIFT},
      {kKeyRightShift, SDL_SCANCODE_RSHIFT},
      {kKeyLeftCtrl, SDL_SCANCODE_LCTRL},
      {kKeyRightCtrl, SDL_SCANCODE_RCTRL},
      {kKeyLeftAlt, SDL_SCANCODE_LALT},
      {kKeyRightAlt, SDL_SCANCODE_RALT},
      {kKeyLeftSuper, SDL_SCANCODE_LGUI},
      {kKeyRightSuper, SDL_SCANCODE_RGUI},
      {kKeyMenu, SDL_SCANCODE_APPLICATION},
      {kKeyCapsLock, SDL_SCANCODE_CAPSLOCK},
      {kKeyNumLock, SDL_SCANCODE_NUMLOCKCLEAR},
      {kKeyScrollLock, SDL_SCANCODE_SCROLLLOCK},
      {kKeyUp, SDL_SCANCODE_UP},
      {kKeyDown, SDL_SCANCODE_DOWN},
      {kKeyLeft, SDL_SCANCODE_LEFT},
      {kKeyRight, SDL_SCANCODE_RIGHT},
      {kKeyInsert, SDL_SCANCODE_INSERT},
      {kKeyDelete, SDL_SCANCODE_DELETE},
      {kKeyHome, SDL_SCANCODE_HOME},
      {kKeyEnd, SDL_SCANCODE_END},
      {kKeyPageUp, SDL_SCANCODE_PAGEUP},
      {kKeyPageDown, SDL_SCANCODE_PAGEDOWN},
      {kKeyPrintScreen, SDL_SCANCODE_PRINTSCREEN},
      {kKeyPause, SDL_SCANCODE_PAUSE},
      {kKeyKeypad0, SDL_SCANCODE_KP_0},
      {kKeyKeypad1, SDL_SCANCODE_KP_1},
      {kKeyKeypad2, SDL_SCANCODE_KP_2},
      {kKeyKeypad3, SDL_SCANCODE_KP_3},
      {kKeyKeypad4, SDL_SCANCODE_KP_4},
      {kKeyKeypad5, SDL_SCANCODE_KP_5},
      {kKeyKeypad6, SDL_SCANCODE_KP_6},
      {kKeyKeypad7, SDL_SCANCODE_KP_7},
      {kKeyKeypad8, SDL_SCANCODE_KP_8},
      {kKeyKeypad9, SDL_SCANCODE_KP_9},
      {kKeyKeypadPeriod, SDL_SCANCODE_KP_PERIOD},
      {kKeyKeypadPlus, SDL_SCANCODE_KP_PLUS},
      {kKeyKeypadMinus, SDL_SCANCODE_KP_MINUS},
      {kKeyKeypadMultiply, SDL_SCANCODE_KP_MULTIPLY},
      {kKeyKeypadDivide, SDL_SCANCODE_KP_DIVIDE},
      {kKeyKeypadEnter, SDL_SCANCODE_KP_ENTER},
      {kKeyKeypadEquals, SDL_SCANCODE_KP_EQUALS},
      {kKeyKeypadComma, SDL_SCANCODE_KP_COMMA},
      {kKeyInternational1, SDL_SCANCODE_INTERNATIONAL1},
      {kKeyInternational2, SDL_SCANCODE_INTERNATIONAL2},
      {kKeyInternational3, SDL_SCANCODE_INTERNATIONAL3},
      {kKeyInternational4, SDL_SCANCODE_INTERNATIONAL4},
      {kKeyInternational5, SDL_SCANCODE_INTERNATIONAL5},
      {kKeyMute, SDL_SCANCODE_MUTE},
      {kKeyVolumeUp, SDL_SCANCODE_VOLUMEUP},
      {kKeyVolumeDown, SDL_SCANCODE_VOLUMEDOWN},
      {kKeyMediaPlay, SDL_SCANCODE_AUDIOPLAY},
      {kKeyMediaStop, SDL_SCANCODE_AUDIOSTOP},
      {kKeyMediaNext, SDL_SCANCODE_AUDIONEXT},
      {kKeyMediaPrevious, SDL_SCANCODE_AUDIOPREV},
      {kKeyMediaSelect, SDL_SCANCODE_MEDIASELECT},
      {kKeyBrowserHome, SDL_SCANCODE_AC_HOME},
      {kKeyBrowserSearch, SDL_SCANCODE_AC_SEARCH},
      {kKeyBrowserBookmarks, SDL_SCANCODE_AC_BOOKMARKS},
      {kKeyBrowserRefresh, SDL_SCANCODE_AC_REFRESH},
      {kKeyBrowserStop, SDL_SCANCODE_AC_STOP},
      {kKeyBrowserForward, SDL_SCANCODE_AC_FORWARD},
      {kKeyBrowserBack, SDL_SCANCODE_AC_BACK},
      {kKeyCalculator, SDL_SCANCODE_CALCULATOR},
      {kKeyComputer, SDL_SCANCODE_COMPUTER},
      {kKeyMail, SDL_SCANCODE_MAIL},
      {kKeyPower, SDL_SCANCODE_POWER},
      {kKeySleep, SDL_SCANCODE_SLEEP},  };
  // Holds the constants from the table, not the results of pcScanCode. A row with a wrong constant
  // therefore fails twice: once in its own comparison, and again in the sweep if no other row
  // supplies the code the backend really gives.
  std::set<int32_t> seen;
  for (const auto& pair : pairs) {
    // EXPECT rather than ASSERT, so one run lists all the rows that disagree. The key name in the
    // message comes from SDL.
    EXPECT_EQ(pair.key, pcScanCode(pair.sdl)) << SDL_GetScancodeName(pair.sdl);
    // The insert does two jobs: its second member is false when an earlier row had the same value,
    // and it fills the set that the sweep reads. Taking this check out would make the sweep fail
    // for every code.
    EXPECT_TRUE(seen.insert(pair.key).second) << SDL_GetScancodeName(pair.sdl) << " repeats";
    // Zero is what the sweep takes to mean no code, so no named key may have that value.
    EXPECT_GT(pair.key, 0);
    // kKeyCount is an exclusive upper bound: an array of kKeyCount entries has a place for each
    // key in the table.
    EXPECT_LT(pair.key, kKeyCount);
  }
  // Every code the backend can produce has a name.
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    // The sweep also passes numbers that have no SDL constant, so pcScanCode has to accept the
    // gaps in the range.
    const int32_t code = pcScanCode(sdl);
    // Without this skip each scancode that has no code would fail, since 0 is never a valid entry
    // in the set.
    if (code == 0) continue;
    // Two SDL scancodes may share a code and both pass, because this asks only whether the code is
    // named.
    EXPECT_EQ(seen.count(code), 1u)
        << SDL_GetScancodeName(static_cast<SDL_Scancode>(sdl)) << " has no name";
  }
}

}  // namespace
}  // namespace brindle
