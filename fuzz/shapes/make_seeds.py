#!/usr/bin/env python3
"""Writes seed inputs for fuzz_shapes (see fuzz_shapes.cpp for the layout):
a star, a stroke with each join and cap, a line, curves, huge and
non-finite coordinates, and short inputs repeated into a million points.

    make_seeds.py OUT_DIR
"""
import math
import os
import struct
import sys


def seed(entry, mode, flags, repeat, width, points, raw=False):
    head = bytes([entry, mode, flags | (0x80 if raw else 0), repeat]) + struct.pack("<d", width)
    if raw:
        body = b"".join(struct.pack("<dd", x, y) for x, y in points)
    else:
        body = b"".join(struct.pack("<hh", int(x * 16), int(y * 16)) for x, y in points)
    return head + body


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    star = [(20 + 15 * math.cos(i * 4 * math.pi / 5), 15 + 15 * math.sin(i * 4 * math.pi / 5))
            for i in range(5)]
    seeds = [
        seed(0, 6, 1, 0, 0, star),
        seed(0, 9, 3, 0, 0, star),
        seed(0, 0, 0, 0, 0, star),
        seed(0, 6, 1, 0xF0, 0, star),  # a million points
        seed(1, 6, 1 | 4, 0xF0, 2, star),
        seed(1, 6, 1 | 4, 0, 3, star),
    ]
    for join in range(3):
        for cap in range(3):
            seeds.append(seed(1, 6, 1 | join << 3 | cap << 5, 0, 4.5, star[:4]))
    seeds += [
        seed(1, 6, 1, 7, 2, [(1, 1), (30, 20), (5, 25)]),
        seed(2, 6, 1 | 2 << 5, 0, 5, [(3, 3), (35, 25)]),
        seed(3, 6, 1, 0, 2, [(20, 15), (12, 7)]),
        seed(0, 6, 1, 0, 0, [(-1e300, -1e300), (1e300, 0), (-1e300, 1e300)], raw=True),
        seed(1, 6, 1, 0, 1e10, [(-1e200, 10), (1e200, 10)], raw=True),
        seed(0, 6, 1, 0, 0, [(float("nan"), 1), (5, float("inf")), (9, 9)], raw=True),
        seed(3, 6, 1, 0, 3, [(1e12, 20), (1e12, 1e12)], raw=True),
    ]
    for number, data in enumerate(seeds):
        with open(os.path.join(out, f"seed_{number:02d}"), "wb") as f:
            f.write(data)


main()
