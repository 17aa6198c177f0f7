#!/usr/bin/env python3
"""Checks a frame PNG written by brindle_replay --frames against the demo's
first frame: 640x480, the background picture away from the ball, and the ball
(not the background) over the top middle of the screen.

    frame_check.py FRAME.png BACKGROUND.png

Standard library only (the PNG reading of tests/demo/window_check.py); exits 1
with a message on a mismatch.
"""

import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
from window_check import read_png  # noqa: E402

# The alpha mode leaves a step of difference drawing the background over the
# empty first screen.
TOLERANCE = 3


def main():
    frame_path, background_path = sys.argv[1], sys.argv[2]
    width, height, frame = read_png(frame_path)
    _, _, background = read_png(background_path)
    if (width, height) != (640, 480):
        sys.exit(f"{frame_path} is {width}x{height}, want 640x480")
    for x, y in [(20, 20), (600, 40), (50, 400), (620, 470), (150, 240)]:
        got, want = frame[y][x][:3], background[y][x][:3]
        if max(abs(a - b) for a, b in zip(got, want)) > TOLERANCE:
            sys.exit(f"({x}, {y}) is {got}, the background has {want}")
    # The ball's middle in the first frame: the ball starts at x 288, y 0.
    if max(abs(a - b) for a, b in zip(frame[30][320][:3], background[30][320][:3])) <= TOLERANCE:
        sys.exit("no ball at the top middle of the first frame")
    print(f"{frame_path}: the demo's first frame")


if __name__ == "__main__":
    main()
