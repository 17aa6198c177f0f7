// The key tables: SDL scan codes to PC set-1 codes, and ASCII values.
#include "platform/sdl/key_codes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <map>

namespace brindle {
namespace {

// Checks the two lookups behind a key event: pcScanCode, from an SDL scan code to a one-byte PC
// code, and keyAscii, from a key symbol and its modifiers to a character. Both return 0 for a key
// that has no value. This test sweeps the entire SDL range for range errors and duplicates, while
// the later ones pin individual keys and modifier combinations.
TEST(KeyCodes, EveryPcCodeBelongsToOneKeyOnly) {
  std::map<int32_t, int> owners;
  int mapped = 0;
  for (int sdl = 0; sdl < SDL_NUM_SCANCODES; ++sdl) {
    const int32_t pc = pcScanCode(sdl);
    ASSERT_GE(pc, 0);
    ASSERT_LT(pc, 0x100);
    // Zero means no PC code and is shared by many SDL codes, so it must not count as a duplicate.
    if (pc == 0) continue;
    // Counted before the skip below, so the ISO key adds to the total although it never becomes an
    // owner.
    ++mapped;
    // Backslash and the ISO key in its place are one key on a PC.
    if (sdl == SDL_SCANCODE_NONUSHASH) continue;
    // Uses count because owners[pc] would insert an entry; the message, which does use it, is
    // evaluated only on failure.
    EXPECT_EQ(owners.count(pc), 0u)
        << SDL_GetScancodeName(static_cast<SDL_Scancode>(sdl)) << " repeats the code of "
        << SDL_GetScancodeName(static_cast<SDL_Scancode>(owners[pc]));
    owners[pc] = sdl;
  }
  EXPECT_GT(mapped, 130);  // A full PC keyboard with its media keys.
}

TEST(KeyCodes, StandardKeyboardCodes) {
  struct Case {
    SDL_Scancode sdl;
    int32_t pc;
  };
  // Keys that share a base code with another key are told apart by an added 0x80: left Alt is 0x38
  // and right Alt 0xB8.
  const Case cases[] = {
      {SDL_SCANCODE_ESCAPE, 0x01},      {SDL_SCANCODE_1, 0x02},
      {SDL_SCANCODE_0, 0x0B},           {SDL_SCANCODE_Q, 0x10},
      {SDL_SCANCODE_P, 0x19},           {SDL_SCANCODE_A, 0x1E},
      {SDL_SCANCODE_L, 0x26},           {SDL_SCANCODE_Z, 0x2C},
      {SDL_SCANCODE_M, 0x32},           {SDL_SCANCODE_TAB, 0x0F},
      {SDL_SCANCODE_BACKSPACE, 0x0E},   {SDL_SCANCODE_LCTRL, 0x1D},
      {SDL_SCANCODE_LALT, 0x38},        {SDL_SCANCODE_RSHIFT, 0x36},
      {SDL_SCANCODE_CAPSLOCK, 0x3A},    {SDL_SCANCODE_F10, 0x44},
      {SDL_SCANCODE_F11, 0x57},         {SDL_SCANCODE_NUMLOCKCLEAR, 0x45},
      {SDL_SCANCODE_KP_0, 0x52},        {SDL_SCANCODE_KP_PERIOD, 0x53},
      {SDL_SCANCODE_KP_MINUS, 0x4A},    {SDL_SCANCODE_KP_DIVIDE, 0xB5},
      {SDL_SCANCODE_RALT, 0xB8},        {SDL_SCANCODE_HOME, 0xC7},
      {SDL_SCANCODE_LEFT, 0xCB},        {SDL_SCANCODE_DOWN, 0xD0},
      {SDL_SCANCODE_PAGEDOWN, 0xD1},    {SDL_SCANCODE_INSERT, 0xD2},
      {SDL_SCANCODE_DELETE, 0xD3},      {SDL_SCANCODE_LGUI, 0xDB},
      {SDL_SCANCODE_PRINTSCREEN, 0xB7}, {SDL_SCANCODE_PAUSE, 0xC5},
      {SDL_SCANCODE_APPLICATION, 0xDD},
  };
  for (const Case& c : cases) EXPECT_EQ(pcScanCode(c.sdl), c.pc) << SDL_GetScancodeName(c.sdl);
  // Covers both ends of the table: just below, just past, and far out on either side.
  for (int32_t outside : {-1, int32_t{SDL_NUM_SCANCODES}, 1 << 30, INT32_MIN})
    EXPECT_EQ(pcScanCode(outside), 0);
}

// Caps Lock and Shift cancel out on letters. Control turns a letter into its place in the
// alphabet, so A gives 1 and Z gives 26. Keypad digits and the period need Num Lock, while keypad
// plus and Enter do not.
TEST(KeyCodes, AsciiFollowsShiftCapsControlAndNumLock) {
  struct Case {
    SDL_Keycode sym;
    uint16_t mod;
    int32_t ascii;
  };
  const Case cases[] = {
      {SDLK_q, 0, 'q'},
      {SDLK_q, KMOD_LSHIFT, 'Q'},
      {SDLK_q, KMOD_CAPS, 'Q'},
      {SDLK_q, KMOD_CAPS | KMOD_RSHIFT, 'q'},
      {SDLK_a, KMOD_LCTRL, 1},
      {SDLK_z, KMOD_RCTRL, 26},
      {SDLK_2, KMOD_LSHIFT, '@'},
      {SDLK_SLASH, KMOD_LSHIFT, '?'},
      {SDLK_QUOTE, KMOD_LSHIFT, '"'},
      {SDLK_BACKSLASH, KMOD_LSHIFT, '|'},
      {SDLK_BACKQUOTE, KMOD_LSHIFT, '~'},
      {SDLK_5, 0, '5'},
      {SDLK_RETURN, 0, 13},
      {SDLK_TAB, 0, 9},
      {SDLK_BACKSPACE, 0, 8},
      {SDLK_ESCAPE, 0, 27},
      {SDLK_DELETE, 0, 127},
      {SDLK_SPACE, KMOD_LSHIFT, ' '},
      {SDLK_KP_5, KMOD_NUM, '5'},
      {SDLK_KP_0, KMOD_NUM, '0'},
      {SDLK_KP_PERIOD, KMOD_NUM, '.'},
      {SDLK_KP_5, 0, 0},
      {SDLK_KP_PLUS, 0, '+'},
      {SDLK_KP_ENTER, 0, 13},
      {SDLK_F5, 0, 0},
      {SDLK_LEFT, 0, 0},
      {SDLK_LSHIFT, KMOD_LSHIFT, 0},
      {0xE9, 0, 0},  // A letter outside ASCII on some layouts.
  };
  for (const Case& c : cases)
    EXPECT_EQ(keyAscii(c.sym, c.mod), c.ascii) << "key " << c.sym << " mod " << c.mod;
}

}  // namespace
}  // namespace brindle
