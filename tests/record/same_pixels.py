#!/usr/bin/env python3
"""Compares replayed frames with golden ones pixel for pixel (not byte for
byte: a PNG writer may compress differently and still be right).

    same_pixels.py FRAMES_DIR GOLDEN_DIR

Every GOLDEN_DIR/frame_*.png must have a frame of the same name in
FRAMES_DIR with the same size and pixels. With BRINDLE_REGENERATE_GOLDEN=1
the golden files are replaced by the replayed ones instead. Standard library
only; exits 1 with one line per mismatch.
"""

import glob
import os
import shutil
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo"))
from window_check import read_png  # noqa: E402


def main():
    frames, golden = sys.argv[1], sys.argv[2]
    names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(golden, "frame_*.png")))
    if not names:
        sys.exit(f"no golden frames in {golden}")
    if os.environ.get("BRINDLE_REGENERATE_GOLDEN") == "1":
        for name in names:
            shutil.copyfile(os.path.join(frames, name), os.path.join(golden, name))
        print(f"{len(names)} golden frames rewritten")
        return
    bad = 0
    for name in names:
        path = os.path.join(frames, name)
        if not os.path.exists(path):
            print(f"{name}: not replayed")
            bad += 1
            continue
        if read_png(path) != read_png(os.path.join(golden, name)):
            print(f"{name}: differs from the golden frame")
            bad += 1
    if bad:
        sys.exit(1)
    print(f"{len(names)} frames equal to the golden ones")


if __name__ == "__main__":
    main()
