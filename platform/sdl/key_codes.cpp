// SDL scan codes to PC set-1 scan codes, and the ASCII value of a key.
#include "platform/sdl/key_codes.h"

#include <SDL.h>

#include <array>

namespace brindle {

namespace {

// Marks a code that a PC keyboard sends after the 0xE0 prefix.
constexpr int32_t kExtended = 0x80;

// Every code fits the byte: the largest plain one is 0x7E, and a prefixed one sets bit 7 on top of
// a code below 0x80, so kExtended | 0x6D is 0xED.
struct KeyPair {
  SDL_Scancode sdl;
  uint8_t pc;
};

// clang-format off
constexpr KeyPair kKeyPairs[] = {
    {SDL_SCANCODE_ESCAPE, 0x01},
    {SDL_SCANCODE_1, 0x02}, {SDL_SCANCODE_2, 0x03}, {SDL_SCANCODE_3, 0x04},
    {SDL_SCANCODE_4, 0x05}, {SDL_SCANCODE_5, 0x06}, {SDL_SCANCODE_6, 0x07},
    {SDL_SCANCODE_7, 0x08}, {SDL_SCANCODE_8, 0x09}, {SDL_SCANCODE_9, 0x0A},
    {SDL_SCANCODE_0, 0x0B}, {SDL_SCANCODE_MINUS, 0x0C}, {SDL_SCANCODE_EQUALS, 0x0D},
    {SDL_SCANCODE_BACKSPACE, 0x0E}, {SDL_SCANCODE_TAB, 0x0F},
    {SDL_SCANCODE_Q, 0x10}, {SDL_SCANCODE_W, 0x11}, {SDL_SCANCODE_E, 0x12},
    {SDL_SCANCODE_R, 0x13}, {SDL_SCANCODE_T, 0x14}, {SDL_SCANCODE_Y, 0x15},
    {SDL_SCANCODE_U, 0x16}, {SDL_SCANCODE_I, 0x17}, {SDL_SCANCODE_O, 0x18},
    {SDL_SCANCODE_P, 0x19}, {SDL_SCANCODE_LEFTBRACKET, 0x1A},
    {SDL_SCANCODE_RIGHTBRACKET, 0x1B}, {SDL_SCANCODE_RETURN, 0x1C},
    {SDL_SCANCODE_LCTRL, 0x1D},
    {SDL_SCANCODE_A, 0x1E}, {SDL_SCANCODE_S, 0x1F}, {SDL_SCANCODE_D, 0x20},
    {SDL_SCANCODE_F, 0x21}, {SDL_SCANCODE_G, 0x22}, {SDL_SCANCODE_H, 0x23},
    {SDL_SCANCODE_J, 0x24}, {SDL_SCANCODE_K, 0x25}, {SDL_SCANCODE_L, 0x26},
    {SDL_SCANCODE_SEMICOLON, 0x27}, {SDL_SCANCODE_APOSTROPHE, 0x28},
    {SDL_SCANCODE_GRAVE, 0x29}, {SDL_SCANCODE_LSHIFT, 0x2A},
    {SDL_SCANCODE_BACKSLASH, 0x2B}, {SDL_SCANCODE_NONUSHASH, 0x2B},
    {SDL_SCANCODE_Z, 0x2C}, {SDL_SCANCODE_X, 0x2D}, {SDL_SCANCODE_C, 0x2E},
    {SDL_SCANCODE_V, 0x2F}, {SDL_SCANCODE_B, 0x30}, {SDL_SCANCODE_N, 0x31},
    {SDL_SCANCODE_M, 0x32}, {SDL_SCANCODE_COMMA, 0x33}, {SDL_SCANCODE_PERIOD, 0x34},
    {SDL_SCANCODE_SLASH, 0x35}, {SDL_SCANCODE_RSHIFT, 0x36},
    {SDL_SCANCODE_KP_MULTIPLY, 0x37}, {SDL_SCANCODE_LALT, 0x38},
    {SDL_SCANCODE_SPACE, 0x39}, {SDL_SCANCODE_CAPSLOCK, 0x3A},
    {SDL_SCANCODE_F1, 0x3B}, {SDL_SCANCODE_F2, 0x3C}, {SDL_SCANCODE_F3, 0x3D},
    {SDL_SCANCODE_F4, 0x3E}, {SDL_SCANCODE_F5, 0x3F}, {SDL_SCANCODE_F6, 0x40},
    {SDL_SCANCODE_F7, 0x41}, {SDL_SCANCODE_F8, 0x42}, {SDL_SCANCODE_F9, 0x43},
    {SDL_SCANCODE_F10, 0x44}, {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
    {SDL_SCANCODE_SCROLLLOCK, 0x46},
    {SDL_SCANCODE_KP_7, 0x47}, {SDL_SCANCODE_KP_8, 0x48}, {SDL_SCANCODE_KP_9, 0x49},
    {SDL_SCANCODE_KP_MINUS, 0x4A},
    {SDL_SCANCODE_KP_4, 0x4B}, {SDL_SCANCODE_KP_5, 0x4C}, {SDL_SCANCODE_KP_6, 0x4D},
    {SDL_SCANCODE_KP_PLUS, 0x4E},
    {SDL_SCANCODE_KP_1, 0x4F}, {SDL_SCANCODE_KP_2, 0x50}, {SDL_SCANCODE_KP_3, 0x51},
    {SDL_SCANCODE_KP_0, 0x52}, {SDL_SCANCODE_KP_PERIOD, 0x53},
    {SDL_SCANCODE_NONUSBACKSLASH, 0x56}, {SDL_SCANCODE_F11, 0x57},
    {SDL_SCANCODE_F12, 0x58}, {SDL_SCANCODE_KP_EQUALS, 0x59},
    {SDL_SCANCODE_F13, 0x64}, {SDL_SCANCODE_F14, 0x65}, {SDL_SCANCODE_F15, 0x66},
    {SDL_SCANCODE_F16, 0x67}, {SDL_SCANCODE_F17, 0x68}, {SDL_SCANCODE_F18, 0x69},
    {SDL_SCANCODE_F19, 0x6A}, {SDL_SCANCODE_F20, 0x6B}, {SDL_SCANCODE_F21, 0x6C},
    {SDL_SCANCODE_F22, 0x6D}, {SDL_SCANCODE_F23, 0x6E}, {SDL_SCANCODE_F24, 0x76},
    {SDL_SCANCODE_INTERNATIONAL2, 0x70}, {SDL_SCANCODE_INTERNATIONAL1, 0x73},
    {SDL_SCANCODE_INTERNATIONAL4, 0x79}, {SDL_SCANCODE_INTERNATIONAL5, 0x7B},
    {SDL_SCANCODE_INTERNATIONAL3, 0x7D}, {SDL_SCANCODE_KP_COMMA, 0x7E},
    // Keys behind the 0xE0 prefix.
    {SDL_SCANCODE_AUDIOPREV, kExtended | 0x10}, {SDL_SCANCODE_AUDIONEXT, kExtended | 0x19},
    {SDL_SCANCODE_KP_ENTER, kExtended | 0x1C}, {SDL_SCANCODE_RCTRL, kExtended | 0x1D},
    {SDL_SCANCODE_MUTE, kExtended | 0x20}, {SDL_SCANCODE_CALCULATOR, kExtended | 0x21},
    {SDL_SCANCODE_AUDIOPLAY, kExtended | 0x22}, {SDL_SCANCODE_AUDIOSTOP, kExtended | 0x24},
    {SDL_SCANCODE_VOLUMEDOWN, kExtended | 0x2E}, {SDL_SCANCODE_VOLUMEUP, kExtended | 0x30},
    {SDL_SCANCODE_AC_HOME, kExtended | 0x32}, {SDL_SCANCODE_KP_DIVIDE, kExtended | 0x35},
    {SDL_SCANCODE_PRINTSCREEN, kExtended | 0x37}, {SDL_SCANCODE_RALT, kExtended | 0x38},
    {SDL_SCANCODE_PAUSE, kExtended | 0x45}, {SDL_SCANCODE_HOME, kExtended | 0x47},
    {SDL_SCANCODE_UP, kExtended | 0x48}, {SDL_SCANCODE_PAGEUP, kExtended | 0x49},
    {SDL_SCANCODE_LEFT, kExtended | 0x4B}, {SDL_SCANCODE_RIGHT, kExtended | 0x4D},
    {SDL_SCANCODE_END, kExtended | 0x4F}, {SDL_SCANCODE_DOWN, kExtended | 0x50},
    {SDL_SCANCODE_PAGEDOWN, kExtended | 0x51}, {SDL_SCANCODE_INSERT, kExtended | 0x52},
    {SDL_SCANCODE_DELETE, kExtended | 0x53}, {SDL_SCANCODE_LGUI, kExtended | 0x5B},
    {SDL_SCANCODE_RGUI, kExtended | 0x5C}, {SDL_SCANCODE_APPLICATION, kExtended | 0x5D},
    {SDL_SCANCODE_POWER, kExtended | 0x5E}, {SDL_SCANCODE_SLEEP, kExtended | 0x5F},
    {SDL_SCANCODE_AC_SEARCH, kExtended | 0x65}, {SDL_SCANCODE_AC_BOOKMARKS, kExtended | 0x66},
    {SDL_SCANCODE_AC_REFRESH, kExtended | 0x67}, {SDL_SCANCODE_AC_STOP, kExtended | 0x68},
    {SDL_SCANCODE_AC_FORWARD, kExtended | 0x69}, {SDL_SCANCODE_AC_BACK, kExtended | 0x6A},
    {SDL_SCANCODE_COMPUTER, kExtended | 0x6B}, {SDL_SCANCODE_MAIL, kExtended | 0x6C},
    {SDL_SCANCODE_MEDIASELECT, kExtended | 0x6D},
};
// clang-format on

using ScanTable = std::array<uint8_t, SDL_NUM_SCANCODES>;

// Turns the pair list into an array indexed by SDL scan code. `table{}` zeroes every slot first,
// so a key missing from the list keeps 0, the value for no PC code. Two SDL keys may share a PC
// code, as BACKSLASH and NONUSHASH share 0x2B, so the mapping has no unique inverse. Were an SDL
// code listed twice, the later row would win.
constexpr ScanTable buildScanTable() {
  ScanTable table{};
  for (const KeyPair& pair : kKeyPairs) table[pair.sdl] = pair.pc;
  return table;
}

// Being constexpr, the table is filled during compilation: it does not depend on start-up order,
// and a pair whose SDL code lay beyond the array would fail to compile.
constexpr ScanTable kScanTable = buildScanTable();

// Shifted symbols of the US layout, indexed by the unshifted character.
char shiftedSymbol(char c) {
  // The two strings run in parallel, so a symbol added to one needs its partner at the same index
  // in the other. '2' at index 2 gives '@', and ';' at index 16 gives ':'. A character without a
  // partner, such as the space, comes back unchanged.
  constexpr char kPlain[] = "`1234567890-=[]\\;',./";
  constexpr char kShifted[] = "~!@#$%^&*()_+{}|:\"<>?";
  for (int i = 0; kPlain[i] != 0; ++i)
    if (kPlain[i] == c) return kShifted[i];
  return c;
}

// SDL's keypad key codes lie outside the ASCII range, so they pass keyAscii's earlier tests and
// arrive here, together with cursor and function keys, which end in 0. The operators and Enter
// ignore Num Lock; the digits and the period need it.
int32_t keypadAscii(int32_t keycode, bool numLock) {
  switch (keycode) {
    case SDLK_KP_DIVIDE:
      return '/';
    case SDLK_KP_MULTIPLY:
      return '*';
    case SDLK_KP_MINUS:
      return '-';
    case SDLK_KP_PLUS:
      return '+';
    case SDLK_KP_EQUALS:
      return '=';
    case SDLK_KP_ENTER:
      return '\r';
    default:
      break;
  }
  if (!numLock) return 0;
  if (keycode == SDLK_KP_0) return '0';
  // SDL numbers keypad 1 to 9 consecutively but puts 0 after 9, hence the separate test for 0
  // above. Keypad 5 gives '1' + 4, which is '5'.
  if (keycode >= SDLK_KP_1 && keycode <= SDLK_KP_9) return '1' + (keycode - SDLK_KP_1);
  if (keycode == SDLK_KP_PERIOD) return '.';
  return 0;
}

}  // namespace

int32_t pcScanCode(int32_t sdlScancode) {
  // The check must come before the lookup, since the cast would turn a negative value into a huge
  // index. Out-of-range and unmapped codes both give 0; translateKey drops such a key only if it
  // has no ASCII value either.
  if (sdlScancode < 0 || sdlScancode >= SDL_NUM_SCANCODES) return 0;
  return kScanTable[static_cast<size_t>(sdlScancode)];
}

int32_t keyAscii(int32_t keycode, uint32_t mod) {
  const bool shift = (mod & KMOD_SHIFT) != 0;
  const bool ctrl = (mod & KMOD_CTRL) != 0;
  const bool caps = (mod & KMOD_CAPS) != 0;
  // SDL's letter key codes are lower case whatever the modifiers, so the case is worked out here.
  // Ctrl is tested first and wins over Shift and Caps Lock: Ctrl+C gives 99 - 97 + 1 = 3 with or
  // without them.
  if (keycode >= 'a' && keycode <= 'z') {
    if (ctrl) return keycode - 'a' + 1;  // Control codes, as a terminal gives them.
    // Shift and Caps Lock cancel each other. With exactly one active, 'a' becomes 97 - 97 + 65 =
    // 65, 'A'; with both or neither it stays 97.
    return (shift != caps) ? keycode - 'a' + 'A' : keycode;
  }
  // Enter, Tab, Backspace, Escape, Delete and the printable characters have
  // their ASCII value as their SDL key code.
  if (keycode == SDLK_RETURN || keycode == SDLK_TAB || keycode == SDLK_BACKSPACE ||
      keycode == SDLK_ESCAPE || keycode == SDLK_DELETE)
    return keycode;
  // Lower-case letters have returned already, leaving digits, punctuation and the space. Caps Lock
  // and Ctrl have no effect here: Ctrl+2 still gives '2'.
  if (keycode >= ' ' && keycode <= '~')
    return shift ? shiftedSymbol(static_cast<char>(keycode)) : keycode;
  return keypadAscii(keycode, (mod & KMOD_NUM) != 0);
}

}  // namespace brindle
