#!/usr/bin/env python3
"""Makes Brindle Breakout's pictures in games/breakout/images/.

    python3 games/breakout/make_images.py            # writes the pictures
    python3 games/breakout/make_images.py --check    # exits 1 if a committed one differs

Standard library only. Everything is computed, nothing random, and each PNG's
row filters are chosen by a fixed rule, so the same Python and zlib give the
same bytes.

  background.png  640 x 480, RGB       night-blue field, steel frame, the top
                                       32 rows a darker band for the score
  bricks.png       58 x 162, RGBA      nine 58 x 18 bricks stacked: red, orange,
                                       yellow, green, cyan, blue, purple, then
                                       the two-hit silver brick whole and cracked
  paddle.png       88 x 16, RGBA       steel capsule with glowing cyan ends
  ball.png         14 x 14, RGBA       lit white-gold sphere
  glow.png         48 x 48, RGBA       soft warm halo, drawn centred on the
                                       ball in screen mode
  shadow.png       16 x 16, RGBA       soft blue-grey disc, drawn under the
                                       ball in multiply mode
  paddle_shadow.png 92 x 20, RGBA      the same for the paddle
  cursor.png       16 x 24, RGBA       arrow with its tip at (0, 0)
"""

import math
import os
import struct
import sys
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))
IMAGES = os.path.join(HERE, "images")


# --- PNG writing --------------------------------------------------------------

def chunk(kind, data):
    body = kind + data
    return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)


def paeth(a, b, c):
    p = a + b - c
    pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
    if pa <= pb and pa <= pc:
        return a
    return b if pb <= pc else c


def filter_rows(rows, bpp):
    """Each row with the filter whose output has the smallest sum of
    magnitudes (bytes read as signed), the lowest filter number on ties."""
    out = bytearray()
    prior = bytes(len(rows[0]))
    for row in rows:
        n = len(row)
        left = bytes(bpp) + row[:n - bpp]
        upleft = bytes(bpp) + prior[:n - bpp]
        candidates = [
            bytes(row),
            bytes((row[i] - left[i]) & 255 for i in range(n)),
            bytes((row[i] - prior[i]) & 255 for i in range(n)),
            bytes((row[i] - ((left[i] + prior[i]) >> 1)) & 255 for i in range(n)),
            bytes((row[i] - paeth(left[i], prior[i], upleft[i])) & 255 for i in range(n)),
        ]
        best, best_cost = 0, None
        for kind, data in enumerate(candidates):
            cost = sum(v if v < 128 else 256 - v for v in data)
            if best_cost is None or cost < best_cost:
                best, best_cost = kind, cost
        out.append(best)
        out += candidates[best]
        prior = row
    return bytes(out)


def png_bytes(width, height, colour_type, rows):
    bpp = 3 if colour_type == 2 else 4
    header = struct.pack(">IIBBBBB", width, height, 8, colour_type, 0, 0, 0)
    data = zlib.compress(filter_rows(rows, bpp), 9)
    return b"".join([b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", header), chunk(b"IDAT", data),
                     chunk(b"IEND", b"")])


# --- Small helpers ------------------------------------------------------------

def clamp(v, lo=0.0, hi=1.0):
    return lo if v < lo else hi if v > hi else v


def mix(a, b, t):
    return tuple(x + (y - x) * t for x, y in zip(a, b))


def smoothstep(e0, e1, v):
    t = clamp((v - e0) / (e1 - e0))
    return t * t * (3 - 2 * t)


def byte(v):
    return int(clamp(round(v), 0, 255))


def rgba_rows(width, height, pixel):
    """Rows of straight (r, g, b, a) bytes from pixel(x, y) -> (r, g, b, a in 0..1)."""
    rows = []
    for y in range(height):
        row = bytearray()
        for x in range(width):
            r, g, b, a = pixel(x, y)
            if a <= 0:
                row += b"\0\0\0\0"
            else:
                row += bytes((byte(r), byte(g), byte(b), byte(a * 255)))
        rows.append(bytes(row))
    return rows


def rounded_box_cover(x, y, width, height, radius, samples=4):
    """How much of pixel (x, y) lies in the rounded box [0, width] x [0, height]."""
    hits = 0
    for j in range(samples):
        for i in range(samples):
            px = x + (i + 0.5) / samples
            py = y + (j + 0.5) / samples
            cx = clamp(px, radius, width - radius)
            cy = clamp(py, radius, height - radius)
            if (px - cx) ** 2 + (py - cy) ** 2 <= radius * radius:
                hits += 1
    return hits / (samples * samples)


# --- Background ---------------------------------------------------------------

BG_W, BG_H = 640, 480
HUD_H = 32
FRAME = 8          # side bars and the bar under the score band
FIELD_TOP = HUD_H + FRAME


def background_pixel(x, y):
    if y < HUD_H:
        t = y / HUD_H
        c = mix((18, 20, 40), (30, 34, 64), t)
        if y == HUD_H - 1:
            c = (70, 80, 130)
        return c
    in_frame = y < FIELD_TOP or x < FRAME or x >= BG_W - FRAME
    if in_frame:
        # Steel bars lit from above: a bevel on their inner edge.
        if y < FIELD_TOP:
            t = (y - HUD_H) / FRAME
        elif x < FRAME:
            t = x / FRAME
        else:
            t = (BG_W - 1 - x) / FRAME
        c = mix((150, 160, 190), (70, 76, 104), t)
        return c
    # The field: deep blue, lighter at the middle, with a faint grid.
    fx = (x - BG_W / 2) / (BG_W / 2)
    fy = (y - 260) / 260
    light = clamp(1 - 0.55 * (fx * fx + fy * fy))
    c = mix((6, 8, 24), (22, 34, 74), light)
    gx, gy = (x - FRAME) % 32, (y - FIELD_TOP) % 32
    if gx == 0 or gy == 0:
        c = mix(c, (60, 90, 160), 0.22)
    return c


def background_rows():
    rows = []
    for y in range(BG_H):
        rows.append(bytes(byte(v) for x in range(BG_W) for v in background_pixel(x, y)))
    return rows


# --- Bricks -------------------------------------------------------------------

BRICK_W, BRICK_H = 58, 18
BRICK_COLOURS = [
    (226, 58, 60), (240, 138, 40), (238, 206, 58), (74, 196, 92),
    (54, 196, 216), (66, 108, 230), (168, 80, 220), (188, 194, 206), (188, 194, 206),
]
CRACK = [(14, 0), (18, 6), (15, 9), (22, 13), (20, 18), (36, 0), (33, 7), (39, 11), (37, 18)]


def near_crack(x, y):
    """Whether the pixel lies on one of the two zigzag cracks of the broken brick."""
    for start in (0, 5):
        line = CRACK[start:start + 5] if start == 0 else CRACK[5:]
        for (x0, y0), (x1, y1) in zip(line, line[1:]):
            dx, dy = x1 - x0, y1 - y0
            t = clamp(((x + 0.5 - x0) * dx + (y + 0.5 - y0) * dy) / (dx * dx + dy * dy))
            if math.hypot(x + 0.5 - x0 - t * dx, y + 0.5 - y0 - t * dy) < 0.8:
                return True
    return False


def brick_pixel(kind, x, y):
    cover = rounded_box_cover(x, y, BRICK_W, BRICK_H, 3.5)
    if cover == 0:
        return (0, 0, 0, 0)
    base = BRICK_COLOURS[kind]
    # Gloss: lighter at the top, darker at the bottom; a bevel all round.
    t = (y + 0.5) / BRICK_H
    c = mix(mix(base, (255, 255, 255), 0.35), mix(base, (0, 0, 0), 0.35), t)
    edge = min(x + 0.5, y + 0.5, BRICK_W - x - 0.5, BRICK_H - y - 0.5)
    if edge < 2.5:
        if x + 0.5 < 2.5 or y + 0.5 < 2.5:
            c = mix(c, (255, 255, 255), 0.35)
        else:
            c = mix(c, (0, 0, 0), 0.4)
    if 3 <= y <= 5 and 5 <= x <= BRICK_W - 6:
        c = mix(c, (255, 255, 255), 0.25)
    if kind == 8 and near_crack(x, y):
        c = (40, 40, 52)
    return c + (cover,)


def brick_rows():
    rows = []
    for kind in range(len(BRICK_COLOURS)):
        rows += rgba_rows(BRICK_W, BRICK_H, lambda x, y, k=kind: brick_pixel(k, x, y))
    return rows


# --- Paddle -------------------------------------------------------------------

PADDLE_W, PADDLE_H = 88, 16


def paddle_pixel(x, y):
    cover = rounded_box_cover(x, y, PADDLE_W, PADDLE_H, 7.5)
    if cover == 0:
        return (0, 0, 0, 0)
    t = (y + 0.5) / PADDLE_H
    steel = mix((236, 240, 250), (78, 84, 110), smoothstep(0.0, 1.0, t))
    if 0.2 < t < 0.34:
        steel = mix(steel, (255, 255, 255), 0.5)
    end = min(x + 0.5, PADDLE_W - x - 0.5)
    cyan = mix((120, 250, 255), (20, 120, 170), t)
    c = mix(cyan, steel, smoothstep(10, 14, end))
    return c + (cover,)


# --- Ball, glow and shadows ---------------------------------------------------

BALL = 14


def ball_pixel(x, y):
    r = BALL / 2
    hits, acc = 0, [0.0, 0.0, 0.0]
    for j in range(4):
        for i in range(4):
            nx = (x + (i + 0.5) / 4 - r) / r
            ny = (y + (j + 0.5) / 4 - r) / r
            if nx * nx + ny * ny > 1:
                continue
            nz = math.sqrt(1 - nx * nx - ny * ny)
            diffuse = max(0.0, -0.4 * nx - 0.55 * ny + 0.73 * nz)
            highlight = max(0.0, -0.3 * nx - 0.4 * ny + 0.87 * nz) ** 30
            base = (255, 236, 190)
            c = [min(255.0, v * (0.35 + 0.7 * diffuse) + 255 * 0.8 * highlight) for v in base]
            acc = [a + v for a, v in zip(acc, c)]
            hits += 1
    if hits == 0:
        return (0, 0, 0, 0)
    return tuple(a / hits for a in acc) + (hits / 16,)


GLOW = 48


def glow_pixel(x, y):
    d = math.hypot(x + 0.5 - GLOW / 2, y + 0.5 - GLOW / 2)
    a = 0.85 * math.exp(-((d / 14.0) ** 2))
    if a < 0.01:
        return (0, 0, 0, 0)
    return mix((255, 120, 40), (255, 230, 170), clamp(1 - d / 14)) + (a,)


def shadow_pixel(width, height, x, y):
    # A soft rounded blob, blue-grey so that multiply leaves a cool shade.
    radius = min(width, height) / 2
    cover = rounded_box_cover(x, y, width, height, radius, 2)
    edge = min(x + 0.5, y + 0.5, width - x - 0.5, height - y - 0.5)
    a = 0.75 * cover * smoothstep(0, 4, edge)
    if a <= 0:
        return (0, 0, 0, 0)
    return (70, 74, 110, a)


# --- Cursor -------------------------------------------------------------------

CUR_W, CUR_H = 16, 24
ARROW = [(0.0, 0.0), (0.0, 18.0), (4.2, 14.2), (7.0, 21.0), (10.8, 19.4),
         (8.0, 13.0), (13.0, 13.0)]


def inside(poly, x, y):
    hit = False
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        if (y0 > y) != (y1 > y) and x < x0 + (y - y0) * (x1 - x0) / (y1 - y0):
            hit = not hit
    return hit


def edge_distance(poly, x, y):
    best = None
    for (x0, y0), (x1, y1) in zip(poly, poly[1:] + poly[:1]):
        dx, dy = x1 - x0, y1 - y0
        t = clamp(((x - x0) * dx + (y - y0) * dy) / (dx * dx + dy * dy))
        d = math.hypot(x - x0 - t * dx, y - y0 - t * dy)
        best = d if best is None else min(best, d)
    return best


def cursor_pixel(x, y):
    acc = [0.0, 0.0, 0.0, 0.0]   # premultiplied
    for j in range(4):
        for i in range(4):
            px, py = x + (i + 0.5) / 4, y + (j + 0.5) / 4
            if inside(ARROW, px, py):
                fill = (255, 214, 90) if edge_distance(ARROW, px, py) > 1.1 else (20, 16, 40)
                sample = fill + (1.0,)
            elif inside(ARROW, px - 1.5, py - 1.5):
                sample = (0, 0, 0, 0.35)
            else:
                continue
            acc = [a + s * sample[3] if k < 3 else a + s
                   for k, (a, s) in enumerate(zip(acc, sample))]
    a = acc[3] / 16
    if a == 0:
        return (0, 0, 0, 0)
    return (acc[0] / acc[3], acc[1] / acc[3], acc[2] / acc[3], a)


# --- Main ---------------------------------------------------------------------

def pictures():
    yield "background.png", png_bytes(BG_W, BG_H, 2, background_rows())
    yield "bricks.png", png_bytes(BRICK_W, BRICK_H * len(BRICK_COLOURS), 6, brick_rows())
    yield "paddle.png", png_bytes(PADDLE_W, PADDLE_H, 6,
                                  rgba_rows(PADDLE_W, PADDLE_H, paddle_pixel))
    yield "ball.png", png_bytes(BALL, BALL, 6, rgba_rows(BALL, BALL, ball_pixel))
    yield "glow.png", png_bytes(GLOW, GLOW, 6, rgba_rows(GLOW, GLOW, glow_pixel))
    yield "shadow.png", png_bytes(16, 16, 6,
                                  rgba_rows(16, 16, lambda x, y: shadow_pixel(16, 16, x, y)))
    yield "paddle_shadow.png", png_bytes(
        92, 20, 6, rgba_rows(92, 20, lambda x, y: shadow_pixel(92, 20, x, y)))
    yield "cursor.png", png_bytes(CUR_W, CUR_H, 6, rgba_rows(CUR_W, CUR_H, cursor_pixel))


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(IMAGES, exist_ok=True)
    differ = False
    for name, data in pictures():
        path = os.path.join(IMAGES, name)
        if check:
            try:
                with open(path, "rb") as f:
                    same = f.read() == data
            except OSError:
                same = False
            print(f"{name}: {'same' if same else 'DIFFERS'}")
            differ |= not same
        else:
            with open(path, "wb") as f:
                f.write(data)
            print(f"{name}: {len(data)} bytes")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
