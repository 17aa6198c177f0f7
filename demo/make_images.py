#!/usr/bin/env python3
"""Makes the demo's three pictures in demo/images/.

    python3 demo/make_images.py            # writes the pictures
    python3 demo/make_images.py --check    # exits 1 if a committed one differs

Standard library only. Everything is computed, nothing random, and each
PNG's row filters are chosen by a fixed rule, so the same Python and zlib give
the same bytes. The three pictures use three colour types, so the demo also
exercises the decoder:

  background.png  640 x 480, RGB, 8 bits        twilight sky, sun, hills, stone floor
  ball.png         64 x 66,  RGBA, 8 bits       beach ball; its body fills the
                                                57 x 57 box (width - 7, height - 9),
                                                its soft shadow lies in the 7
                                                right-hand and 9 bottom pixels
  cursor.png       16 x 24,  palette, 4 bits,   arrow with its tip at (0, 0),
                             tRNS               antialiased edge and soft shadow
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


def png_bytes(width, height, colour_type, bit_depth, rows, bpp, extra_chunks=()):
    header = struct.pack(">IIBBBBB", width, height, bit_depth, colour_type, 0, 0, 0)
    data = zlib.compress(filter_rows(rows, bpp), 9)
    parts = [b"\x89PNG\r\n\x1a\n", chunk(b"IHDR", header)]
    parts += [chunk(kind, body) for kind, body in extra_chunks]
    parts += [chunk(b"IDAT", data), chunk(b"IEND", b"")]
    return b"".join(parts)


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


def gradient(stops, t):
    """Colour at t along [(position, colour), ...] sorted by position."""
    if t <= stops[0][0]:
        return stops[0][1]
    for (p0, c0), (p1, c1) in zip(stops, stops[1:]):
        if t <= p1:
            return mix(c0, c1, smoothstep(p0, p1, t))
    return stops[-1][1]


# --- Background ---------------------------------------------------------------

BG_W, BG_H = 640, 480
FLOOR_TOP = 446

SKY = [
    (0, (16, 22, 58)),
    (150, (52, 62, 128)),
    (260, (150, 104, 150)),
    (330, (236, 150, 112)),
    (370, (250, 196, 132)),
]
SUN = (470.0, 318.0, 34.0)


def far_hill(x):
    return 336 - 26 * math.sin(x / 97.0 + 0.6) - 14 * math.sin(x / 41.0 + 2.1)


def near_hill(x):
    return 392 - 22 * math.sin(x / 131.0 + 3.8) - 9 * math.sin(x / 53.0 + 0.4)


def floor_colour(x, y):
    """Stone slabs, two courses of 20 rows, joints offset by half a slab."""
    row = y - FLOOR_TOP
    if row < 2:
        return (176, 150, 120) if row == 0 else (120, 96, 74)
    course, within = divmod(row - 2, 20)
    slab_w = 48
    shift = (slab_w // 2) * (course % 2)
    slab, column = divmod(x + shift, slab_w)
    if within == 0 or column == 0:
        return (74, 56, 46)
    tone = ((slab * 7 + course * 3) % 5) * 5
    shade = 1.0 - 0.012 * within
    base = (128 + tone, 104 + tone, 82 + tone // 2)
    return tuple(c * shade for c in base)


def background_rows():
    rows = []
    far = [far_hill(x) for x in range(BG_W)]
    near = [near_hill(x) for x in range(BG_W)]
    sx, sy, sr = SUN
    for y in range(BG_H):
        sky = gradient(SKY, y)
        row = bytearray()
        for x in range(BG_W):
            if y >= FLOOR_TOP:
                c = floor_colour(x, y)
            else:
                c = sky
                d = math.hypot(x - sx, y - sy)
                glow = 0.55 * math.exp(-((d / (sr * 2.6)) ** 2))
                c = mix(c, (255, 226, 170), glow)
                c = mix(c, (255, 240, 200), clamp(sr + 0.5 - d))
                # Each hill covers the part of the pixel below its crest.
                cover = clamp(y + 1 - far[x])
                if cover > 0:
                    hill = mix((112, 78, 120), (86, 62, 104), clamp((y - far[x]) / 80))
                    c = mix(c, hill, cover)
                cover = clamp(y + 1 - near[x])
                if cover > 0:
                    hill = mix((58, 96, 70), (30, 62, 48), clamp((y - near[x]) / 60))
                    c = mix(c, hill, cover)
            row += bytes(byte(v) for v in c)
        rows.append(bytes(row))
    return rows


# --- Ball ---------------------------------------------------------------------

BALL_W, BALL_H = 64, 66
BOX = 57                      # BALL_W - 7 == BALL_H - 9
RADIUS = BOX / 2.0
CENTRE = BOX / 2.0
SHADOW_SHIFT = (5.0, 7.0)
SHADOW_SOFTNESS = 3.0
SAMPLES = 4                   # per axis, for antialiased edges

PANELS = [(222, 46, 40), (250, 246, 236), (40, 96, 214),
          (250, 200, 40), (250, 246, 236), (46, 168, 84)]
LIGHT = (-0.45, -0.6, 0.66)


def ball_surface(nx, ny):
    """Lit colour of the sphere at unit-disc point (nx, ny)."""
    nz = math.sqrt(max(0.0, 1 - nx * nx - ny * ny))
    # The panels' axis leans towards the viewer's upper left.
    tilt = 0.5
    py = ny * math.cos(tilt) - nz * math.sin(tilt)
    pz = ny * math.sin(tilt) + nz * math.cos(tilt)
    if pz > 0.93:
        base = (250, 246, 236)          # pole cap
    else:
        longitude = math.atan2(py, nx) + math.pi
        base = PANELS[int(longitude / (2 * math.pi) * len(PANELS)) % len(PANELS)]
    length = math.sqrt(sum(v * v for v in LIGHT))
    lx, ly, lz = (v / length for v in LIGHT)
    diffuse = max(0.0, nx * lx + ny * ly + nz * lz)
    hx, hy, hz = lx, ly, lz + 1
    hl = math.sqrt(hx * hx + hy * hy + hz * hz)
    specular = max(0.0, (nx * hx + ny * hy + nz * hz) / hl) ** 40
    shade = 0.28 + 0.78 * diffuse
    return tuple(min(255.0, c * shade + 255 * 0.7 * specular) for c in base)


def ball_pixel(x, y):
    """Non-premultiplied (r, g, b, a) of the ball picture at pixel (x, y)."""
    body = [0.0, 0.0, 0.0]
    body_cover = 0.0
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            px = x + (i + 0.5) / SAMPLES
            py = y + (j + 0.5) / SAMPLES
            nx = (px - CENTRE) / RADIUS
            ny = (py - CENTRE) / RADIUS
            if nx * nx + ny * ny <= 1:
                c = ball_surface(nx, ny)
                body = [b + v for b, v in zip(body, c)]
                body_cover += 1
    body_cover /= SAMPLES * SAMPLES
    # The shadow: the disc moved down and right, with a soft rim.
    d = math.hypot(x + 0.5 - CENTRE - SHADOW_SHIFT[0], y + 0.5 - CENTRE - SHADOW_SHIFT[1])
    shadow = 0.45 * (1 - smoothstep(RADIUS - SHADOW_SOFTNESS, RADIUS + 1.5, d))
    shadow_rgb = (24, 18, 40)
    alpha = body_cover + shadow * (1 - body_cover)
    if alpha <= 0:
        return (0, 0, 0, 0)
    body_rgb = [v / (SAMPLES * SAMPLES) / body_cover if body_cover else 0 for v in body]
    rgb = [(b * body_cover + s * shadow * (1 - body_cover)) / alpha
           for b, s in zip(body_rgb, shadow_rgb)]
    return tuple(byte(v) for v in rgb) + (byte(alpha * 255),)


def ball_rows():
    return [bytes(v for x in range(BALL_W) for v in ball_pixel(x, y)) for y in range(BALL_H)]


# --- Cursor -------------------------------------------------------------------

CUR_W, CUR_H = 16, 24
ARROW = [(0.0, 0.0), (0.0, 18.0), (4.2, 14.2), (7.0, 21.0), (10.8, 19.4),
         (8.0, 13.0), (13.0, 13.0)]
OUTLINE = 1.1

# 16 entries: transparent, then the opaque colours, then black at falling
# alphas for the edge and the shadow.
PALETTE = [
    (0, 0, 0, 0),
    (0, 0, 0, 255), (255, 255, 255, 255), (200, 200, 200, 255), (128, 128, 128, 255),
    (64, 64, 64, 255), (230, 230, 230, 255), (170, 170, 170, 255), (96, 96, 96, 255),
    (0, 0, 0, 208), (0, 0, 0, 160), (0, 0, 0, 120), (0, 0, 0, 84),
    (0, 0, 0, 56), (0, 0, 0, 32), (0, 0, 0, 14),
]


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
    """Premultiplied (r, g, b, a) in 0..1 of the arrow at pixel (x, y)."""
    acc = [0.0, 0.0, 0.0, 0.0]
    n = SAMPLES * SAMPLES
    for j in range(SAMPLES):
        for i in range(SAMPLES):
            px = x + (i + 0.5) / SAMPLES
            py = y + (j + 0.5) / SAMPLES
            if inside(ARROW, px, py):
                white = edge_distance(ARROW, px, py) > OUTLINE
                v = 1.0 if white else 0.0
                sample = (v, v, v, 1.0)
            elif inside(ARROW, px - 1.5, py - 1.5):
                sample = (0.0, 0.0, 0.0, 0.3)
            else:
                continue
            acc = [a + s for a, s in zip(acc, sample)]
    return [a / n for a in acc]


def nearest_entry(colour):
    best, best_d = 0, None
    for index, (r, g, b, a) in enumerate(PALETTE):
        p = (r / 255 * a / 255, g / 255 * a / 255, b / 255 * a / 255, a / 255)
        d = sum((u - v) ** 2 for u, v in zip(colour, p))
        if best_d is None or d < best_d:
            best, best_d = index, d
    return best


def cursor_rows():
    rows = []
    for y in range(CUR_H):
        indices = [nearest_entry(cursor_pixel(x, y)) for x in range(CUR_W)]
        rows.append(bytes((indices[i] << 4) | indices[i + 1] for i in range(0, CUR_W, 2)))
    return rows


# --- Main ---------------------------------------------------------------------

def pictures():
    plte = b"".join(bytes(c[:3]) for c in PALETTE)
    trns = bytes(c[3] for c in PALETTE)
    yield "background.png", png_bytes(BG_W, BG_H, 2, 8, background_rows(), 3)
    yield "ball.png", png_bytes(BALL_W, BALL_H, 6, 8, ball_rows(), 4)
    yield "cursor.png", png_bytes(CUR_W, CUR_H, 3, 4, cursor_rows(), 1,
                                  [(b"PLTE", plte), (b"tRNS", trns)])


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(IMAGES, exist_ok=True)
    differ = False
    for name, data in pictures():
        path = os.path.join(IMAGES, name)
        if check:
            with open(path, "rb") as f:
                same = f.read() == data
            print(f"{name}: {'same' if same else 'DIFFERS'}")
            differ |= not same
        else:
            with open(path, "wb") as f:
                f.write(data)
            print(f"{name}: {len(data)} bytes")
    return 1 if differ else 0


if __name__ == "__main__":
    sys.exit(main())
