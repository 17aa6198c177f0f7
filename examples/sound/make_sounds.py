#!/usr/bin/env python3
"""Makes the sound example's two sounds in examples/sound/sounds/.

    python3 examples/sound/make_sounds.py            # writes the sounds
    python3 examples/sound/make_sounds.py --check    # exits 1 if a committed one differs

Standard library only, everything computed, nothing random:

  blip.wav   0.15 s, 44,100 Hz mono 16-bit   a rising chirp with a quick fade
                                             (another rate: the loader resamples it)
  music.wav  4 s, 22,050 Hz mono 16-bit      eight plucked notes; every note fades
                                             to silence before the next, so the
                                             loop's seam has no click
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.join(HERE, "sounds")


def wav_bytes(samples, rate):
    """16-bit mono PCM WAV of samples in -1..1."""
    data = b"".join(struct.pack("<h", max(-32767, min(32767, round(s * 32767)))) for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, rate, rate * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


def blip():
    rate = 44100
    count = int(rate * 0.15)
    out = []
    phase = 0.0
    for i in range(count):
        t = i / rate
        frequency = 600 + 1800 * (t / 0.15)
        phase += 2 * math.pi * frequency / rate
        envelope = min(1.0, i / 200) * (1 - i / count) ** 2
        out.append(0.6 * envelope * math.sin(phase))
    return wav_bytes(out, rate)


def music():
    rate = 22050
    notes = [220.0, 261.63, 329.63, 392.0, 329.63, 261.63, 293.66, 246.94]
    length = rate // 2
    out = []
    for frequency in notes:
        for i in range(length):
            t = i / rate
            envelope = min(1.0, i / 100) * math.exp(-5 * t) * (1 - i / length)
            tone = math.sin(2 * math.pi * frequency * t) + 0.3 * math.sin(4 * math.pi * frequency * t)
            out.append(0.35 * envelope * tone)
    return wav_bytes(out, rate)


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(SOUNDS, exist_ok=True)
    differs = False
    for name, make in (("blip.wav", blip), ("music.wav", music)):
        path = os.path.join(SOUNDS, name)
        data = make()
        if check:
            with open(path, "rb") as f:
                if f.read() != data:
                    print("%s differs from what the script makes" % path, file=sys.stderr)
                    differs = True
        else:
            with open(path, "wb") as f:
                f.write(data)
    return 1 if differs else 0


if __name__ == "__main__":
    sys.exit(main())
