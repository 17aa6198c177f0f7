#!/usr/bin/env python3
"""Writes seed inputs for fuzz_text into a folder (standard library only).

    python3 fuzz/text/make_seeds.py <folder>

Each seed is the three header bytes (pixel height, mode, text length), the
text, then a font: the small fonts the system has (Debian's Noto fonts
under 16 KiB, when installed), damaged copies of one of them, and no font at
all (the built-in font draws).
"""

import glob
import os
import sys

TEXTS = [
    b"Hello, world",
    "AVA fi \u00e9 e\u0301 \u05e9\u05dc\u05d5\u05dd abc \u0645\u0631\u062d\u0628\u0627".encode(),
    b"\xc0\xaf\xed\xa0\x80\xf4\x90\x80\x80\xe2\x82 tail",
    b"two\nlines\r\nand a long line that wraps in the box",
]


def seed(height, mode, text, font):
    text = text[:255]
    return bytes([height, mode, len(text)]) + text + font


def main():
    folder = sys.argv[1]
    os.makedirs(folder, exist_ok=True)
    fonts = [path for path in sorted(glob.glob("/usr/share/fonts/truetype/noto/*.ttf"))
             if os.path.getsize(path) < 16384][:12]
    seeds = [seed(12, 6, text, b"") for text in TEXTS]
    for i, path in enumerate(fonts):
        with open(path, "rb") as f:
            data = f.read()
        seeds.append(seed(10 + i, (i * 7) % 38, TEXTS[i % len(TEXTS)], data))
        if i == 0:
            seeds.append(seed(16, 0, TEXTS[0], data[: len(data) // 2]))
            damaged = bytearray(data)
            damaged[12 + 8: 12 + 12] = b"\xff\xff\xff\x00"  # first table's offset
            seeds.append(seed(16, 9, TEXTS[1], bytes(damaged)))
    for i, data in enumerate(seeds):
        with open(os.path.join(folder, "seed%02d" % i), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
