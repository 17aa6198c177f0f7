#!/usr/bin/env python3
"""Checks a screenshot of the shapes example's window (an XWD file from
`xwd -id`): its size, the background where nothing is drawn, the health bar
fillRect draws exactly, the anti-aliased disc's many edge shades beside the
aliased disc's two colours, and the discs drawn over the picture at the
bottom.

    example_check.py SHOT.xwd

Standard library only; exits 1 with a message on a mismatch.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
from window_check import read_xwd  # noqa: E402

BACKGROUND = (0x18, 0x20, 0x2C)
HEALTH = (0x40, 0xC0, 0x60)


def colours(rows, x0, y0, x1, y1):
    return {rows[y][x] for y in range(y0, y1) for x in range(x0, x1)}


def main():
    width, height, rows = read_xwd(sys.argv[1])
    problems = []
    if (width, height) != (640, 480):
        problems.append(f"window is {width}x{height}")
    else:
        for x, y in ((305, 320), (5, 320), (630, 5)):
            if rows[y][x] != BACKGROUND:
                problems.append(f"background at ({x}, {y}) is {rows[y][x]}")
        for x, y in ((11, 30), (149, 41), (331, 30), (469, 41)):
            if rows[y][x] != HEALTH:
                problems.append(f"health bar at ({x}, {y}) is {rows[y][x]}")
        if rows[36][151] == HEALTH:
            problems.append("health bar runs past its 140 pixels")
        smooth = colours(rows, 10, 110, 71, 171)  # the anti-aliased disc at (40, 140)
        hard = colours(rows, 330, 110, 391, 171)  # the aliased one at (360, 140)
        if len(smooth) < 12:
            problems.append(f"the anti-aliased disc shows only {len(smooth)} colours")
        if len(hard) != 2:
            problems.append(f"the aliased disc shows {len(hard)} colours, not 2")
        if rows[140][40] != rows[140][360] or rows[140][40] == BACKGROUND:
            problems.append("the two discs' insides differ")
        # Beside the discs the picture runs from red-blue to orange; under the
        # add mode's discs it is near white.
        under = rows[400][160]
        if min(under) < 200:
            problems.append(f"the add mode's discs at (160, 400) are {under}")
    if problems:
        print("shapes example screenshot: " + "; ".join(problems))
        return 1
    print("shapes example screenshot: size, background, health bar, anti-aliased and aliased "
          "discs and drawing modes as expected")
    return 0


if __name__ == "__main__":
    sys.exit(main())
