#!/usr/bin/env python3
"""Checks a screenshot of Brindle Breakout's window (an XWD file from
`xwd -id`) against what the game's pictures say must be there.

    screen_check.py size SHOT.xwd
    screen_check.py background SHOT.xwd IMAGES_DIR X Y     the background shows at (X, Y)
    screen_check.py paddle SHOT.xwd IMAGES_DIR CENTRE_X [WIDTH]  the paddle's middle row is there
                                                           (but where a waiting ball rides)
    screen_check.py colour SHOT.xwd X Y R G B              the pixel is about that colour
    screen_check.py differs SHOT.xwd IMAGES_DIR X Y        the background does not show there

A small tolerance covers the 1-step difference that alpha mode leaves over
opaque pixels. Standard library only; the PNG reader is the demo test's.
Checks must be quick, since the game plays on while they run: the
screenshot is read only where a check looks, and with SCREEN_CHECK_CACHE set
to a folder the decoded pictures are kept there for the next call. Exits 1
with a message on a mismatch.
"""

import os
import pickle
import struct
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
import window_check  # noqa: E402


def read_png(path):
    cache = os.environ.get("SCREEN_CHECK_CACHE")
    if not cache:
        return window_check.read_png(path)
    kept = os.path.join(cache, os.path.basename(path) + ".pickle")
    if os.path.exists(kept):
        with open(kept, "rb") as f:
            return pickle.load(f)
    picture = window_check.read_png(path)
    with open(kept, "wb") as f:
        pickle.dump(picture, f)
    return picture


class Shot:
    """The pixels of a 24- or 32-bit TrueColor XWD, read where asked."""

    def __init__(self, path):
        self.data = open(path, "rb").read()
        order = ">" if struct.unpack(">I", self.data[4:8])[0] == 7 else "<"
        h = struct.unpack(order + "25I", self.data[:100])
        self.width, self.height = h[4], h[5]
        self.big = h[7] != 0
        self.step = h[11] // 8
        self.stride = h[12]
        self.masks = h[14:17]
        self.shifts = [(m & -m).bit_length() - 1 for m in self.masks]
        self.start = h[0] + 12 * h[19]

    def __getitem__(self, y):
        shot = self

        class Row:
            def __getitem__(self, x):
                pos = shot.start + y * shot.stride + x * shot.step
                word = int.from_bytes(shot.data[pos:pos + shot.step], "big" if shot.big else "little")
                return tuple((word & m) >> s for m, s in zip(shot.masks, shot.shifts))
        return Row()

TOLERANCE = 3
PADDLE_TOP = 440


def close(got, want):
    return all(abs(g - w) <= TOLERANCE for g, w in zip(got, want))


def main(argv):
    what, shot = argv[0], argv[1]
    rows = Shot(shot)
    width, height = rows.width, rows.height
    if (width, height) != (640, 480):
        print(f"MISMATCH window is {width} x {height}, want 640 x 480")
        return 1
    if what == "size":
        return 0
    if what == "colour":
        x, y, r, g, b = (int(v) for v in argv[2:7])
        if not close(rows[y][x], (r, g, b)):
            print(f"MISMATCH ({x}, {y}) is {rows[y][x]}, want about {(r, g, b)}")
            return 1
        return 0
    images = argv[2]
    if what in ("background", "differs"):
        x, y = int(argv[3]), int(argv[4])
        _, _, bg = read_png(images + "/background.png")
        same = close(rows[y][x], bg[y][x][:3])
        if same != (what == "background"):
            print(f"MISMATCH ({x}, {y}) is {rows[y][x]}, background {bg[y][x][:3]}")
            return 1
        return 0
    if what == "paddle":
        centre = int(argv[3])
        pw, _, paddle = read_png(images + "/paddle.png")
        width = int(argv[4]) if len(argv) > 4 else pw
        y = 8
        # A ball waiting to be served rides the paddle's middle with its glow
        # and shadow: those columns are not looked at. A wider paddle keeps the
        # picture's ends (20 columns each) at its own ends.
        riding = range(pw // 2 - 16, pw // 2 + 17)
        end = 20
        def screen_x(px):
            if width == pw or px < end:
                return centre - width // 2 + px
            return centre - width // 2 + width - pw + px if px >= pw - end else None
        bad = [px for px in range(pw) if paddle[y][px][3] == 255 and px not in riding and
               screen_x(px) is not None and
               not close(rows[PADDLE_TOP + y][screen_x(px)], paddle[y][px][:3])]
        if bad:
            print(f"MISMATCH no paddle {width} wide centred at {centre}: "
                  f"{len(bad)} of its middle row differ")
            return 1
        print(f"paddle {width} wide centred at {centre}")
        return 0
    print("unknown check " + what)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
