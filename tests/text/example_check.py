#!/usr/bin/env python3
"""Checks a screenshot of the text example's window (an XWD file from
`xwd -id`): its size, the background where nothing is drawn, the built-in
font's white pixels (coverage 255: exactly what alpha mode makes of the colour), the
anti-aliased DejaVu lines, and the picture under the drawing-mode labels,
untouched beside them and changed under them.

    example_check.py SHOT.xwd

Standard library only; exits 1 with a message on a mismatch.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
from window_check import read_xwd  # noqa: E402

BACKGROUND = (0x18, 0x20, 0x2C)
PICTURE_TOP = 340


def picture(x, y):
    y -= PICTURE_TOP
    return (80 + x * 175 // 640, 40 + y, 160 if ((x // 16 + y // 16) & 1) else 60)


def alpha_mode(colour, alpha=255, under=BACKGROUND):
    """The engine's alpha mode: d + floor((s - d) * a / 256) per channel."""
    return tuple(d + (s - d) * alpha // 256 for s, d in zip(colour, under))


def count(rows, x0, y0, x1, y1, test):
    return sum(1 for y in range(y0, y1) for x in range(x0, x1) if test(rows[y][x]))


def main():
    width, height, rows = read_xwd(sys.argv[1])
    problems = []
    if (width, height) != (640, 480):
        problems.append(f"window is {width}x{height}")
    else:
        if rows[300][630] != BACKGROUND:
            problems.append(f"background at (630, 300) is {rows[300][630]}")
        # Coverage 255 at alpha 255: exactly the alpha mode's full-strength pixel.
        full = alpha_mode((255, 255, 255))
        white = count(rows, 8, 4, 400, 16, lambda p: p == full)
        if white < 150:
            problems.append(f"only {white} white built-in font pixels in the first line")
        grey = alpha_mode((240, 240, 240))
        shades = count(rows, 8, 50, 400, 110, lambda p: p != BACKGROUND and p != grey)
        solid = count(rows, 8, 50, 400, 110, lambda p: p == grey)
        if shades < 100 or solid < 50:
            problems.append(f"DejaVu lines: {solid} solid and {shades} edge pixels")
        beside = [(x, y) for y in range(PICTURE_TOP, 470, 7) for x in (636, 637, 638)]
        wrong = [(x, y) for x, y in beside if rows[y][x] != picture(x, y)]
        if wrong:
            problems.append(f"picture changed beside the labels at {wrong[:3]}")
        under = sum(1 for y in range(PICTURE_TOP + 8, 470) for x in range(0, 630)
                    if rows[y][x] != picture(x, y))
        if under < 2000:
            problems.append(f"only {under} picture pixels changed by the labels")
    if problems:
        print("text example screenshot: " + "; ".join(problems))
        return 1
    print("text example screenshot: size, background, built-in font, DejaVu lines and "
          "mode labels as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
