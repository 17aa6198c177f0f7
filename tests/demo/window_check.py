#!/usr/bin/env python3
"""Checks a screenshot of the demo's window (an XWD file from `xwd -id`)
against what the demo's pictures say must be there.

    window_check.py SHOT.xwd IMAGES_DIR BALL_X BALL_Y OPACITY POINTER_X POINTER_Y
                    (BALL_Y may be a range LO:HI: any row in it will do)
    window_check.py --background-at SHOT.xwd IMAGES_DIR X Y
    window_check.py --png SHOT.xwd OUT.png

The first form checks the window size, background pixels away from the ball
and the cursor, ball pixels (grey, then shifted by (-128, -128, 69), faded to
OPACITY and drawn in negation mode over the background) and the cursor
picture's opaque pixels at the pointer plus (5, 5). The second checks that the
background shows at one point; the third converts a screenshot for
viewing. A small tolerance covers the 1-step
difference that the alpha mode leaves after drawing the background over the
previous frame. Standard library only; exits 1 with a message on a mismatch.
"""

import math
import struct
import sys
import zlib

TOLERANCE = 3
CURSOR_OFFSET = 5
SCREEN = (640, 480)


# --- Pictures -------------------------------------------------------------------

def read_png(path):
    """(width, height, rows of (r, g, b, a)) for the non-interlaced 8-bit RGB,
    8-bit RGBA and 1- to 8-bit palette pictures the demo uses."""
    data = open(path, "rb").read()
    assert data[:8] == b"\x89PNG\r\n\x1a\n", path
    pos, idat, palette, trns = 8, b"", [], b""
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        pos += 12 + length
        if kind == b"IHDR":
            width, height, depth, ctype, _, _, interlace = struct.unpack(">IIBBBBB", body)
            assert interlace == 0, path
        elif kind == b"PLTE":
            palette = [tuple(body[i:i + 3]) for i in range(0, len(body), 3)]
        elif kind == b"tRNS":
            trns = body
        elif kind == b"IDAT":
            idat += body
    raw = zlib.decompress(idat)
    channels = {2: 3, 6: 4, 3: 1}[ctype]
    bpp = max(1, channels * depth // 8)
    stride = (width * channels * depth + 7) // 8
    rows, prior, pos = [], bytearray(stride), 0
    for _ in range(height):
        kind, line = raw[pos], bytearray(raw[pos + 1:pos + 1 + stride])
        pos += 1 + stride
        for i in range(stride):
            a = line[i - bpp] if i >= bpp else 0
            b = prior[i]
            c = prior[i - bpp] if i >= bpp else 0
            if kind == 1:
                line[i] = (line[i] + a) & 255
            elif kind == 2:
                line[i] = (line[i] + b) & 255
            elif kind == 3:
                line[i] = (line[i] + ((a + b) >> 1)) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[i] = (line[i] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        prior = line
        if ctype == 2:
            rows.append([tuple(line[x * 3:x * 3 + 3]) + (255,) for x in range(width)])
        elif ctype == 6:
            rows.append([tuple(line[x * 4:x * 4 + 4]) for x in range(width)])
        else:
            row = []
            for x in range(width):
                bit = x * depth
                index = (line[bit // 8] >> (8 - depth - bit % 8)) & ((1 << depth) - 1)
                alpha = trns[index] if index < len(trns) else 255
                row.append(palette[index] + (alpha,))
            rows.append(row)
    return width, height, rows


def read_xwd(path):
    """(width, height, rows of (r, g, b)) of a 24- or 32-bit TrueColor XWD."""
    data = open(path, "rb").read()
    order = ">" if struct.unpack(">I", data[4:8])[0] == 7 else "<"
    h = struct.unpack(order + "25I", data[:100])
    header_size, width, height = h[0], h[4], h[5]
    byte_order, bits_per_pixel, bytes_per_line = h[7], h[11], h[12]
    masks, ncolors = h[14:17], h[19]
    assert bits_per_pixel in (24, 32), f"unexpected {bits_per_pixel} bits per pixel"
    step = bits_per_pixel // 8
    pos = header_size + 12 * ncolors
    shifts = [(m & -m).bit_length() - 1 for m in masks]
    rows = []
    for y in range(height):
        line = data[pos + y * bytes_per_line:pos + y * bytes_per_line + width * step]
        row = []
        for x in range(width):
            word = int.from_bytes(line[x * step:(x + 1) * step],
                                  "little" if byte_order == 0 else "big")
            row.append(tuple((word & m) >> s for m, s in zip(masks, shifts)))
        rows.append(row)
    return width, height, rows


# --- What the engine does to them --------------------------------------------

def single(v):
    return struct.unpack("f", struct.pack("f", v))[0]


def alpha_mode(s, d, a):
    return tuple(dc + math.floor((sc - dc) * a / 256) for sc, dc in zip(s, d))


def tinted(pixel, opacity):
    r, g, b, a = pixel
    v = round(0.299 * r + 0.587 * g + 0.114 * b)
    shifted = (min(255, max(0, v - 128)), min(255, max(0, v - 128)), min(255, max(0, v + 69)))
    return shifted + (round(a * single(opacity / 255)),)


def negation(s, d, a):
    if single(a / 255) < 0.1:
        return d
    blended = tuple(255 - abs(255 - dc - sc) for sc, dc in zip(s, d))
    if a == 255:
        return blended
    return tuple((dc * (255 - a) + bc * a + 127) // 255 for bc, dc in zip(blended, d))


# --- Checks ---------------------------------------------------------------------

class Checker:
    def __init__(self, shot, images):
        self.width, self.height, self.shot = read_xwd(shot)
        _, _, self.background = read_png(images + "/background.png")
        self.ball_w, self.ball_h, self.ball = read_png(images + "/ball.png")
        self.cursor_w, self.cursor_h, self.cursor = read_png(images + "/cursor.png")
        self.failures = []

    def expect(self, what, x, y, want):
        got = self.shot[y][x]
        if any(abs(g - w) > TOLERANCE for g, w in zip(got, want)):
            self.failures.append(f"{what} at ({x}, {y}): got {got}, want {tuple(want)}")

    def bg(self, x, y):
        return self.background[y][x][:3]

    def size(self):
        if (self.width, self.height) != SCREEN:
            self.failures.append(f"window is {self.width} x {self.height}, want 640 x 480")
        return not self.failures

    def scene(self, ball_x, ball_y, opacity, pointer_x, pointer_y):
        cx, cy = pointer_x + CURSOR_OFFSET, pointer_y + CURSOR_OFFSET

        def under_cursor(x, y):
            return cx <= x < cx + self.cursor_w and cy <= y < cy + self.cursor_h

        def under_ball(x, y):
            return ball_x <= x < ball_x + self.ball_w and ball_y <= y < ball_y + self.ball_h

        checked = {"background": 0, "ball": 0, "cursor": 0}
        for y in range(8, SCREEN[1], 37):
            for x in range(8, SCREEN[0], 41):
                if not under_cursor(x, y) and not under_ball(x, y):
                    self.expect("background", x, y, self.bg(x, y))
                    checked["background"] += 1
        for by in range(0, self.ball_h, 3):
            for bx in range(0, self.ball_w, 3):
                x, y = ball_x + bx, ball_y + by
                if not (0 <= x < SCREEN[0] and 0 <= y < SCREEN[1]) or under_cursor(x, y):
                    continue
                if self.ball[by][bx][3] != 255:
                    continue  # the body only: edges sit next to rounding steps
                r, g, b, a = tinted(self.ball[by][bx], opacity)
                self.expect("ball", x, y, negation((r, g, b), self.bg(x, y), a))
                checked["ball"] += 1
        for qy in range(self.cursor_h):
            for qx in range(self.cursor_w):
                r, g, b, a = self.cursor[qy][qx]
                x, y = cx + qx, cy + qy
                if a != 255 or not (0 <= x < SCREEN[0] and 0 <= y < SCREEN[1]):
                    continue
                self.expect("cursor", x, y, (r, g, b))
                checked["cursor"] += 1
        for what, count in checked.items():
            if count == 0:
                self.failures.append(f"no {what} pixel to check")
        return checked


def write_png(path, width, height, rows):
    raw = b"".join(b"\0" + bytes(v for p in row for v in p) for row in rows)

    def chunk(kind, body):
        return (struct.pack(">I", len(body)) + kind + body
                + struct.pack(">I", zlib.crc32(kind + body) & 0xFFFFFFFF))

    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n"
                + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0))
                + chunk(b"IDAT", zlib.compress(raw, 9)) + chunk(b"IEND", b""))


def span(text):
    """"N" or "LO:HI" (inclusive)."""
    lo, _, hi = text.partition(":")
    return range(int(lo), int(hi or lo) + 1)


def main(argv):
    if argv and argv[0] == "--png":
        width, height, rows = read_xwd(argv[1])
        write_png(argv[2], width, height, rows)
        return 0
    if argv and argv[0] == "--background-at":
        shot, images, x, y = argv[1], argv[2], int(argv[3]), int(argv[4])
        checker = Checker(shot, images)
        if checker.size():
            checker.expect("background", x, y, checker.bg(x, y))
    else:
        shot, images = argv[0], argv[1]
        ball_ys = span(argv[3])
        ball_x, opacity, pointer_x, pointer_y = (int(v) for v in (argv[2], *argv[4:7]))
        for ball_y in ball_ys:
            checker = Checker(shot, images)
            if checker.size():
                counts = checker.scene(ball_x, ball_y, opacity, pointer_x, pointer_y)
            if not checker.failures:
                break
        if not checker.failures:
            print(f"ball at ({ball_x}, {ball_y}); checked "
                  + ", ".join(f"{n} {what}" for what, n in counts.items()) + " pixels")
    for failure in checker.failures[:20]:
        print("MISMATCH " + failure)
    if len(checker.failures) > 20:
        print(f"... and {len(checker.failures) - 20} more")
    return 1 if checker.failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
