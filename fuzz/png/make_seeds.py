#!/usr/bin/env python3
"""Writes small PNG fixtures into a folder as fuzz seeds: every colour type and
bit depth, both interlace methods, keys and alpha tables, split image data and
a few broken files next to their valid twins."""
import random
import struct
import sys
import zlib

ADAM7 = [(0, 0, 8, 8), (4, 0, 8, 8), (0, 4, 4, 8), (2, 0, 4, 4), (0, 2, 2, 4), (1, 0, 2, 2), (0, 1, 1, 2)]
CHANNELS = {0: 1, 2: 3, 3: 1, 4: 2, 6: 4}
KINDS = [(0, 1), (0, 2), (0, 4), (0, 8), (0, 16), (3, 1), (3, 2), (3, 4), (3, 8),
         (2, 8), (2, 16), (4, 8), (4, 16), (6, 8), (6, 16)]


def chunk(kind, data, spoil=0):
    head = kind.encode()
    return struct.pack(">I", len(data)) + head + data + struct.pack(">I", (zlib.crc32(head + data) ^ spoil) & 0xFFFFFFFF)


def raw_data(rng, width, height, depth, colour, interlace):
    passes = ADAM7 if interlace else [(0, 0, 1, 1)]
    out = bytearray()
    for sx, sy, dx, dy in passes:
        if width <= sx or height <= sy:
            continue
        pixels = (width + dx - sx - 1) // dx
        rows = (height + dy - sy - 1) // dy
        row_bytes = (pixels * depth + 7) // 8 * CHANNELS[colour]
        for _ in range(rows):
            out.append(rng.randrange(5))
            out += bytes(rng.randrange(256) for _ in range(row_bytes))
    return bytes(out)


def png(width, height, depth, colour, interlace, data, extra=(), split=1):
    ihdr = struct.pack(">IIBBBBB", width, height, depth, colour, 0, 0, interlace)
    parts = [chunk("IHDR", ihdr)] + list(extra)
    z = zlib.compress(data)
    step = max(1, len(z) // split)
    for at in range(0, len(z), step):
        parts.append(chunk("IDAT", z[at:at + step]))
        if split > 1:
            parts.append(chunk("tEXt", b"k\0v"))
    parts.append(chunk("IEND", b""))
    return b"\x89PNG\r\n\x1a\n" + b"".join(parts)


def wide_rows_in_many_blocks(rng):
    """16-bit RGBA rows of 96,001 bytes, mostly zeros, ended into a deflate
    block every 20,000 bytes: small as a file, yet the bands stop inside rows
    longer than the 32 KiB of history they keep."""
    width, height = 12000, 3
    data = bytearray()
    for _ in range(height):
        row = bytearray(width * 8)
        for _ in range(64):
            row[rng.randrange(len(row))] = rng.randrange(256)
        data += bytes([rng.randrange(5)]) + row
    z = zlib.compressobj()
    out = b"".join(z.compress(data[at:at + 20000]) + z.flush(zlib.Z_FULL_FLUSH)
                   for at in range(0, len(data), 20000)) + z.flush()
    ihdr = struct.pack(">IIBBBBB", width, height, 16, 6, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk("IHDR", ihdr) + chunk("IDAT", out) + chunk("IEND", b"")


def main():
    folder = sys.argv[1]
    rng = random.Random(7)
    files = {}
    for colour, depth in KINDS:
        for interlace in (0, 1):
            width, height = rng.randrange(1, 20), rng.randrange(1, 12)
            data = raw_data(rng, width, height, depth, colour, interlace)
            extra = []
            if colour == 3:
                extra.append(chunk("PLTE", bytes(rng.randrange(256) for _ in range(3 * rng.randrange(1, 1 + (1 << depth))))))
                extra.append(chunk("tRNS", bytes(rng.randrange(256) for _ in range(rng.randrange(0, 20)))))
            elif colour == 0:
                extra.append(chunk("tRNS", bytes(2)))
            elif colour == 2:
                extra.append(chunk("tRNS", bytes(6)))
            name = "seed_c%d_d%d_i%d" % (colour, depth, interlace)
            files[name + ".png"] = png(width, height, depth, colour, interlace, data, extra)
            files[name + "_plain.png"] = png(width, height, depth, colour, interlace, data,
                                             [e for e in extra if b"PLTE" in e[4:8]])
            files[name + "_split.png"] = png(width, height, depth, colour, interlace, data, extra, split=3)
    good = png(4, 4, 8, 0, 0, raw_data(rng, 4, 4, 8, 0, 0))
    files["after_end.png"] = good + b"\0"
    files["bad_text_crc.png"] = good[:33] + chunk("tEXt", b"k\0v", 1) + good[33:]
    files["filter_five.png"] = png(2, 2, 8, 0, 0, bytes([5, 1, 2, 0, 3, 4]))
    files["wide_header.png"] = png(65536, 65536, 8, 6, 0, b"\0" * 10)
    files["wide_rows_blocks.png"] = wide_rows_in_many_blocks(rng)
    for name, data in files.items():
        with open("%s/%s" % (folder, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
