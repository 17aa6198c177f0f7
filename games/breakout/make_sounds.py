#!/usr/bin/env python3
"""Makes Brindle Breakout's sounds in games/breakout/sounds/.

    python3 games/breakout/make_sounds.py            # writes the sounds
    python3 games/breakout/make_sounds.py --check    # exits 1 if a committed one differs

Standard library only; every sample is computed (the noise comes from a fixed
linear congruential generator), so the same Python gives the same bytes. All
are 16-bit mono PCM WAV files at 22050 Hz:

  paddle.wav        the ball meets the paddle: a short rising square blip
  wall.wav          the ball meets a wall: a soft tick
  brick.wav         a brick breaks: a bright two-partial bell
  brick_strong.wav  a two-hit brick cracks: an inharmonic metal clank
  life_lost.wav     the ball is lost: a falling, wobbling sweep
  level_clear.wav   every brick is gone: a rising arpeggio
  tune.wav          the play music: 4 bars at 128 beats a minute that loop
                    without a seam (every note ends inside the loop)
"""

import math
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
SOUNDS = os.path.join(HERE, "sounds")
RATE = 22050


def wav_bytes(samples):
    data = b"".join(struct.pack("<h", max(-32767, min(32767, int(round(s * 32767)))))
                    for s in samples)
    fmt = struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt
    body += b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


class Noise:
    def __init__(self, seed):
        self.state = seed

    def next(self):
        self.state = (self.state * 1103515245 + 12345) & 0x7FFFFFFF
        return self.state / 0x3FFFFFFF - 1.0


def square(phase):
    return 1.0 if (phase % 1.0) < 0.5 else -1.0


def triangle(phase):
    p = phase % 1.0
    return 4 * p - 1 if p < 0.5 else 3 - 4 * p


def envelope(t, length, attack=0.003, release=0.02):
    """Linear attack and release so that no sound starts or ends with a click."""
    return min(1.0, t / attack, max(0.0, (length - t) / release))


def render(length, voice):
    n = int(length * RATE)
    return [voice(i / RATE) * envelope(i / RATE, length) for i in range(n)]


def sweep_voice(f0, f1, length, wave, level, decay):
    state = {"phase": 0.0}

    def voice(t):
        f = f0 + (f1 - f0) * t / length
        state["phase"] += f / RATE
        return level * wave(state["phase"]) * math.exp(-t * decay)
    return voice


def paddle():
    return render(0.09, sweep_voice(420, 700, 0.09, square, 0.28, 18))


def wall():
    return render(0.05, sweep_voice(1100, 900, 0.05, triangle, 0.35, 40))


def brick():
    def voice(t):
        return 0.32 * math.exp(-t * 16) * (math.sin(2 * math.pi * 1320 * t)
                                           + 0.5 * math.sin(2 * math.pi * 1980 * t))
    return render(0.22, voice)


def brick_strong():
    partials = [(523, 1.0), (1187, 0.6), (1871, 0.45), (2741, 0.3)]

    def voice(t):
        return 0.22 * math.exp(-t * 11) * sum(a * math.sin(2 * math.pi * f * t)
                                              for f, a in partials)
    return render(0.3, voice)


def life_lost():
    state = {"phase": 0.0}
    length = 0.8

    def voice(t):
        f = 620 * (0.25 ** (t / length)) * (1 + 0.05 * math.sin(2 * math.pi * 9 * t))
        state["phase"] += f / RATE
        return 0.25 * square(state["phase"]) * (1 - 0.5 * t / length)
    return render(length, voice)


def note_frequency(midi):
    return 440.0 * 2 ** ((midi - 69) / 12)


def level_clear():
    notes = [72, 76, 79, 84]
    step, length = 0.09, 0.7
    out = [0.0] * int(length * RATE)
    for k, midi in enumerate(notes):
        f = note_frequency(midi)
        start = int(k * step * RATE)
        dur = length - k * step
        for i in range(int(dur * RATE) - 1):
            t = i / RATE
            out[start + i] += 0.2 * triangle(f * t) * math.exp(-t * 4) * envelope(t, dur)
    return out


def tune():
    beat = 60.0 / 128
    bars = 4
    total = int(round(bars * 4 * beat * RATE))
    out = [0.0] * total
    # Bass on every eighth, lead on a pattern; chords Am F C G.
    roots = [45, 41, 48, 43]
    lead = [
        [69, None, 72, 76, None, 74, 72, None],
        [65, None, 69, 72, None, 74, 72, 69],
        [67, None, 72, 76, None, 79, 76, None],
        [67, None, 71, 74, None, 71, 67, None],
    ]
    eighth = beat / 2

    def add(start_time, dur, f, level, wave, decay):
        start = int(round(start_time * RATE))
        n = int(dur * RATE)
        for i in range(n):
            if start + i >= total:
                break
            t = i / RATE
            out[start + i] += level * wave(f * t) * math.exp(-t * decay) * envelope(t, dur)

    noise = Noise(2026)
    for bar in range(bars):
        for e in range(8):
            t0 = (bar * 8 + e) * eighth
            root = roots[bar] + (12 if e % 2 else 0)
            add(t0, eighth * 0.9, note_frequency(root), 0.16, triangle, 3)
            midi = lead[bar][e]
            if midi is not None:
                add(t0, eighth * 1.8, note_frequency(midi), 0.09, square, 5)
            # A short noise hat on the off-beats.
            if e % 2 == 1:
                start = int(round(t0 * RATE))
                for i in range(int(0.03 * RATE)):
                    out[start + i] += 0.05 * noise.next() * (1 - i / (0.03 * RATE))
    return out


def sounds():
    yield "paddle.wav", wav_bytes(paddle())
    yield "wall.wav", wav_bytes(wall())
    yield "brick.wav", wav_bytes(brick())
    yield "brick_strong.wav", wav_bytes(brick_strong())
    yield "life_lost.wav", wav_bytes(life_lost())
    yield "level_clear.wav", wav_bytes(level_clear())
    yield "tune.wav", wav_bytes(tune())


def main():
    check = "--check" in sys.argv[1:]
    os.makedirs(SOUNDS, exist_ok=True)
    differ = False
    for name, data in sounds():
        path = os.path.join(SOUNDS, name)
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
