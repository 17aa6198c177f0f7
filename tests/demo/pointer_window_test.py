#!/usr/bin/env python3
"""The pointer on the pixel under it, end to end: the window probe runs under
Xvfb with a 640x480 screen painted straight through screenAddress() (every
pixel's colour names its coordinates); for windows of odd sizes the script
resizes the window, takes a screenshot, moves the real pointer with xdotool
over columns and rows (the bars included) and checks that the move event
and getMouse name the screen pixel the screenshot shows there.

    pointer_window_test.py WINDOW_PROBE SCREENSHOT_DIR_OR_EMPTY

Needs DISPLAY (the caller starts Xvfb), xdotool and xwd; exits 1 on a mismatch.
"""
import os
import queue
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from window_check import read_xwd, write_png  # noqa: E402

WINDOWS = [(641, 481), (1001, 737), (960, 720), (1920, 1080)]


def run(*args):
    return subprocess.run(args, check=True, capture_output=True, text=True).stdout


LINES = queue.Queue()


def read_lines(probe):
    for line in probe.stdout:
        LINES.put(line.split())
    LINES.put(None)


def read_line(timeout):
    try:
        line = LINES.get(timeout=timeout)
    except queue.Empty:
        return None
    if line is None:
        raise SystemExit("FAIL: the probe ended")
    return line


def last_move(first_wait):
    """The last move the probe printed once it has gone quiet for a moment:
    one pointer move may reach the game as more than one event."""
    got, wait = None, first_wait
    while True:
        line = read_line(wait)
        if line is None:
            return got
        if line[0] == "move":
            got = [int(v) for v in (line[1], line[2], line[4], line[5])]
        wait = 0.04


def main(probe_path, shots):
    probe = subprocess.Popen([probe_path, "pointer", "640", "480", "0"], stdout=subprocess.PIPE,
                             stderr=subprocess.PIPE, text=True)
    try:
        window = None
        for _ in range(100):
            found = subprocess.run(["xdotool", "search", "--name", "^window probe$"],
                                   capture_output=True, text=True).stdout.split()
            if found:
                window = found[0]
                break
            time.sleep(0.1)
        if not window:
            raise SystemExit("FAIL: no probe window")
        threading.Thread(target=read_lines, args=(probe,), daemon=True).start()
        line = read_line(20)
        if line != ["painted"]:
            raise SystemExit(f"FAIL: the probe said {line}")
        failures = 0
        for width, height in WINDOWS:
            run("xdotool", "windowmove", window, "0", "0")
            run("xdotool", "windowsize", window, str(width), str(height))
            time.sleep(0.5)
            while read_line(0.05) is not None:
                pass
            path = f"/tmp/probe-{os.getpid()}.xwd"
            with open(path, "wb") as out:
                subprocess.run(["xwd", "-silent", "-id", window], stdout=out, check=True)
            w, h, rows = read_xwd(path)
            if shots:
                write_png(os.path.join(shots, f"probe-{width}x{height}.png"), w, h, rows)
            os.unlink(path)
            if (w, h) != (width, height):
                raise SystemExit(f"FAIL: window is {w}x{h}, want {width}x{height}")
            # What the probe wrote straight through screenAddress() (no block
            # transfer marked those rows) is in the window: unlockScreen(-1, -1)
            # presented every line.
            r, g, b = rows[h // 2][w // 2]
            if not (r << 16 | g << 8 | b) & 0x800000:
                raise SystemExit("FAIL: the pixels written through screenAddress() are not shown")
            # Every 17th column of one row and every 17th row of one column,
            # the columns beside the bars' edges, the last column and row.
            bar = (width - height * 4 // 3) // 2 if width * 3 > height * 4 else 0
            points = [(x, height // 3) for x in range(0, width, 17)]
            points += [(width // 3, y) for y in range(0, height, 17)]
            points += [(x, height // 2) for x in (bar - 2, bar - 1, bar, bar + 1,
                                                  width - bar - 2, width - bar - 1,
                                                  width - bar, width - bar + 1) if 0 <= x < width]
            points += [(width - 1, height - 1), (0, 0)]
            checked = 0
            for x, y in points:
                run("xdotool", "mousemove", "--window", window, str(x), str(y))
                got = last_move(3)
                r, g, b = rows[y][x]
                pixel = (r << 16) | (g << 8) | b
                if got is None:
                    # No move: the pointer was already on that spot.
                    continue
                ex, ey, mx, my = got
                shown = (pixel >> 11) & 0xFFF, pixel & 0x7FF
                bad = (ex, ey) != (mx, my)
                if pixel & 0x800000:
                    bad = bad or (ex, ey) != shown
                else:
                    bad = bad or (0 <= ex < 640 and 0 <= ey < 480) or pixel != 0
                if bad:
                    failures += 1
                    if failures < 20:
                        print(f"MISMATCH {width}x{height} at {x},{y}: event {ex},{ey}, "
                              f"getMouse {mx},{my}, shown {shown if pixel & 0x800000 else 'bar'}")
                checked += 1
            print(f"{width}x{height}: {checked} pointer positions checked")
            if checked < len(points) // 2:
                raise SystemExit("FAIL: too few moves reached the probe")
        # The probe is ended below either way.
        subprocess.run(["xdotool", "key", "--window", window, "Escape"], capture_output=True)
        if failures:
            raise SystemExit(f"FAIL: {failures} positions disagree")
        print("PASS")
    finally:
        probe.kill()
        probe.wait()


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "")
