#!/usr/bin/env python3
"""Writes seed recordings for fuzz_record into a folder: a small valid
recording of every record kind, an empty one, and a few damaged copies.

    make_seeds.py OUT_DIR

Standard library only (zlib's CRC-32)."""

import os
import struct
import sys
import zlib

PAYLOAD = {1: 8, 2: 24, 3: 24, 4: 8, 5: 12, 6: 36, 7: 8, 8: 12, 9: 8}


def header(width, height):
    body = b"BRNDLREC" + struct.pack("<IIiiI", 1, 1, width, height, 0)
    return body + struct.pack("<I", zlib.crc32(body))


def record(kind, payload):
    assert len(payload) == PAYLOAD[kind]
    body = struct.pack("<BH", kind, len(payload)) + payload
    return body + struct.pack("<I", zlib.crc32(body))


def recording(records, frames, width=640, height=480):
    data = header(width, height) + b"".join(records)
    return data + record(9, struct.pack("<II", frames, len(records)))


def main():
    out = sys.argv[1]
    os.makedirs(out, exist_ok=True)
    every = [
        record(6, struct.pack("<9i", 640, 480, 32, 1, 4, 0, -1, 640, 480)),
        record(3, struct.pack("<6i", 3, 10, 20, 0, 1, 0)),
        record(1, struct.pack("<d", 1.5)),
        record(4, struct.pack("<d", 1.5)),
        record(7, struct.pack("<ii", 32, (800 << 16) | 600)),
        record(2, struct.pack("<6i", -1, 4, 100, 200, 3, -2)),
        record(5, struct.pack("<id", 1, 0.25)),
        record(8, struct.pack("<IQ", 1, 0x0123456789ABCDEF)),
        record(2, struct.pack("<6i", 0, 0, 0, 0, 0, 0)),
        record(8, struct.pack("<IQ", 2, 0xFEDCBA9876543210)),
    ]
    seeds = {
        "every_kind.rec": recording(every, 2),
        "empty.rec": recording([], 0, 0, 0),
    }
    good = seeds["every_kind.rec"]
    seeds["truncated.rec"] = good[:len(good) // 2]
    seeds["bad_crc.rec"] = good[:40] + bytes([good[40] ^ 1]) + good[41:]
    seeds["long_length.rec"] = good[:33] + b"\xff\xff" + good[35:]
    for name, data in seeds.items():
        with open(os.path.join(out, name), "wb") as f:
            f.write(data)


if __name__ == "__main__":
    main()
