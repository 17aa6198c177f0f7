// Key translation for the SDL backend: SDL's scan codes to PC set-1 scan
// codes, and a key's ASCII value.
//
// Plain keys get their set-1 make code (Escape 0x01, A 0x1E, F1 0x3B, left
// Shift 0x2A, keypad 7 0x47, ...). Keys that send the 0xE0 prefix on a PC
// keyboard get 0x80 | code, the DirectInput convention: cursor keys Up 0xC8,
// Left 0xCB, Right 0xCD, Down 0xD0, Insert 0xD2, Delete 0xD3, Home 0xC7,
// End 0xCF, Page Up 0xC9, Page Down 0xD1, right Ctrl 0x9D, right Alt 0xB8,
// keypad Enter 0x9C, keypad / 0xB5, Print Screen 0xB7, Windows keys
// 0xDB/0xDC, menu 0xDD. Pause (an 0xE1 sequence on a PC) is 0xC5.
// Every code is below 0x100; 0 means a key without a PC code.
#pragma once

#include <cstdint>

namespace brindle {

// The PC set-1 scan code of an SDL_Scancode value, or 0 when it has none.
int32_t pcScanCode(int32_t sdlScancode);

// The ASCII value a key produces with the modifiers held (SDL_Keycode and
// SDL_Keymod values), or 0 when it produces none. Shifted symbols follow the
// US layout; the typed text, where SDL reports it, takes precedence.
int32_t keyAscii(int32_t sdlKeycode, uint32_t sdlKeymod);

}  // namespace brindle
