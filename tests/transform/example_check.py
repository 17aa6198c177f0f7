#!/usr/bin/env python3
"""Checks two screenshots of the transform example's window (XWD files from
`xwd -id`, taken half a second apart): the window's size; the pixel-art
critter at 4x in uniform 4 x 4 blocks of its own colours, and its flipped
copy the exact mirror of it; the ships turning (the two shots differ where
they are, and only there); and the bilinear ship's edges smoother than the
nearest one's (more distinct colours).

    example_check.py FIRST.xwd SECOND.xwd

Standard library only; exits 1 with a message on a mismatch.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
from window_check import read_xwd  # noqa: E402

BACKGROUND = (0x1C, 0x24, 0x30)
FOUR_X = (312, 372)      # top-left of the critter at 4x
FLIPPED = (440, 372)     # top-left of its flipped copy
EYE_WHITE = (2 + 1, 2)   # map column, row of an eye's white ('w')
BOW = (0, 0)             # the bow ('r'), on the critter's left


def alpha_mode(colour, under=BACKGROUND, alpha=255):
    """The engine's alpha mode: d + floor((s - d) * a / 256) per channel."""
    return tuple(d + (s - d) * alpha // 256 for s, d in zip(colour, under))


def block(rows, left, top, column, row):
    return [rows[top + 4 * row + dy][left + 4 * column + dx] for dy in range(4) for dx in range(4)]


def main():
    shots = [read_xwd(path) for path in sys.argv[1:3]]
    problems = []
    for width, height, _ in shots:
        if (width, height) != (640, 480):
            problems.append(f"window is {width}x{height}")
    if problems:
        print("; ".join(problems))
        return 1
    rows = shots[0][2]
    later = shots[1][2]

    for column in range(12):
        for row in range(12):
            pixels = block(rows, *FOUR_X, column, row)
            if len(set(pixels)) != 1:
                problems.append(f"4x block {column},{row} is not one colour")
            mirrored = block(rows, *FLIPPED, 11 - column, row)
            if mirrored != pixels:
                problems.append(f"flipped block {11 - column},{row} differs from {column},{row}")
    if block(rows, *FOUR_X, *EYE_WHITE)[0] != alpha_mode((255, 255, 255)):
        problems.append(f"eye white is {block(rows, *FOUR_X, *EYE_WHITE)[0]}")
    if block(rows, *FOUR_X, *BOW)[0] != alpha_mode((0xD8, 0x40, 0x3A)):
        problems.append(f"bow is {block(rows, *FOUR_X, *BOW)[0]}")

    def ship_colours(shot, x0, x1):
        return {shot[y][x] for y in range(40, 260) for x in range(x0, x1)}

    nearest, bilinear = ship_colours(rows, 0, 320), ship_colours(rows, 320, 640)
    if len(bilinear) < len(nearest) + 40:
        problems.append(f"bilinear side has {len(bilinear)} colours, nearest {len(nearest)}")
    moved = sum(1 for y in range(40, 260) for x in range(640) if rows[y][x] != later[y][x])
    if moved < 500:
        problems.append(f"only {moved} ship pixels changed in half a second")
    still = sum(1 for y in range(300, 480) for x in range(640) if rows[y][x] != later[y][x])
    if still:
        problems.append(f"{still} pixels of the still part changed")

    if problems:
        print("; ".join(problems[:6]))
        return 1
    print(f"ok: {len(nearest)} nearest and {len(bilinear)} bilinear colours, {moved} moved")
    return 0


if __name__ == "__main__":
    sys.exit(main())
