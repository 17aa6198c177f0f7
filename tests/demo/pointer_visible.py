#!/usr/bin/env python3
"""Prints "visible" or "hidden": whether the pointer the X server shows right
now has any opaque pixel (XFixes reports the cursor image in use, which is a
blank one while a program hides the system pointer over its window).
Standard library only (ctypes with libX11 and libXfixes)."""
import ctypes
import ctypes.util
import sys


class XFixesCursorImage(ctypes.Structure):
    _fields_ = [("x", ctypes.c_short), ("y", ctypes.c_short),
                ("width", ctypes.c_ushort), ("height", ctypes.c_ushort),
                ("xhot", ctypes.c_ushort), ("yhot", ctypes.c_ushort),
                ("cursor_serial", ctypes.c_ulong),
                ("pixels", ctypes.POINTER(ctypes.c_ulong)),
                ("atom", ctypes.c_ulong), ("name", ctypes.c_char_p)]


def main():
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    fixes = ctypes.CDLL(ctypes.util.find_library("Xfixes") or "libXfixes.so.3")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    fixes.XFixesGetCursorImage.restype = ctypes.POINTER(XFixesCursorImage)
    fixes.XFixesGetCursorImage.argtypes = [ctypes.c_void_p]
    display = x11.XOpenDisplay(None)
    if not display:
        print("no display")
        return 2
    image = fixes.XFixesGetCursorImage(display)
    if not image:
        print("no cursor image")
        return 2
    cursor = image.contents
    opaque = any(cursor.pixels[i] >> 24 for i in range(cursor.width * cursor.height))
    print("visible" if opaque else "hidden")
    return 0


if __name__ == "__main__":
    sys.exit(main())
