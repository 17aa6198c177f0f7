#!/usr/bin/env python3
"""The pointer on the pixel under it, end to end: the window probe runs under
Xvfb with a 640x480 screen painted straight through screenAddress() (every
pixel's colour names its coordinates); for windows of odd sizes the script
resizes the window, takes a screenshot, moves the real pointer with xdotool
over columns and rows (the bars included) and checks that the move event
and getMouse name the screen pixel the screenshot shows there. Then the same
for a 320x200 screen asked for full screen (flag 1): with no window manager
to carry that out the window keeps its size, and the picture and the pointer
must follow the window as it is, not the desktop's size SDL assumes.

    pointer_window_test.py WINDOW_PROBE SCREENSHOT_DIR_OR_EMPTY [PARTS]

PARTS names what runs, "windows", "full-screen" or both (the default).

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
PROBE = None  # the probe running now


class ProbeEnded(SystemExit):
    """The probe's output ended before the check was done."""


def read_lines(probe, lines):
    for line in probe.stdout:
        lines.put(line.split())
    lines.put(None)


def read_line(timeout):
    try:
        line = LINES.get(timeout=timeout)
    except queue.Empty:
        return None
    if line is None:
        why = ""
        if PROBE is not None:
            PROBE.wait()
            why = f" (status {PROBE.returncode}: {PROBE.stderr.read().strip()})"
        raise ProbeEnded("FAIL: the probe ended" + why)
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


def start_probe(probe_path, width, height, flags):
    """Starts the probe; its process and window once it has painted."""
    global LINES, PROBE
    LINES = queue.Queue()
    probe = subprocess.Popen([probe_path, "pointer", str(width), str(height), str(flags)],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    PROBE = probe
    window = None
    for _ in range(100):
        found = subprocess.run(["xdotool", "search", "--name", "^window probe$"],
                               capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            break
        time.sleep(0.1)
    if not window:
        probe.kill()
        raise SystemExit("FAIL: no probe window")
    threading.Thread(target=read_lines, args=(probe, LINES), daemon=True).start()
    line = read_line(20)
    if line != ["painted"]:
        probe.kill()
        raise SystemExit(f"FAIL: the probe said {line}")
    return probe, window


def check_window(window, screen, shots, label):
    """Checks the picture and the pointer over the whole window as it is;
    yields the number of mismatches."""
    while read_line(0.05) is not None:
        pass
    path = f"/tmp/probe-{os.getpid()}.xwd"
    with open(path, "wb") as out:
        subprocess.run(["xwd", "-silent", "-id", window], stdout=out, check=True)
    width, height, rows = read_xwd(path)
    if shots:
        write_png(os.path.join(shots, f"probe-{label}.png"), width, height, rows)
    os.unlink(path)
    # What the probe wrote straight through screenAddress() (no block
    # transfer marked those rows) is in the window: unlockScreen(-1, -1)
    # presented every line.
    r, g, b = rows[height // 2][width // 2]
    if not (r << 16 | g << 8 | b) & 0x800000:
        raise SystemExit("FAIL: the pixels written through screenAddress() are not shown")
    sw, sh = screen
    # The whole screen is shown: the placed picture's far corner (a pixel or
    # so inside, for the bars' rounding) is the screen's last pixel, not a
    # pixel of a picture cropped by the window.
    if width * sh > height * sw:
        corner = (width - (width - height * sw // sh) // 2 - 1, height - 1)
    else:
        corner = (width - 1, height - (height - width * sh // sw) // 2 - 1)
    near = [rows[corner[1] - dy][corner[0] - dx] for dx in (0, 1, 2) for dy in (0, 1, 2)]
    names = [((r << 16 | g << 8 | b) >> 11 & 0xFFF, (r << 16 | g << 8 | b) & 0x7FF)
             for r, g, b in near if (r << 16 | g << 8 | b) & 0x800000]
    if (sw - 1, sh - 1) not in names:
        raise SystemExit(f"FAIL: {label}: the window's far corner shows {names[:1]}, "
                         f"not the screen's last pixel {sw - 1},{sh - 1}")
    # Every 17th column of one row and every 17th row of one column, the
    # columns beside the bars' edges, the last column and row.
    bar = (width - height * sw // sh) // 2 if width * sh > height * sw else 0
    points = [(x, height // 3) for x in range(0, width, 17)]
    points += [(width // 3, y) for y in range(0, height, 17)]
    points += [(x, height // 2) for x in (bar - 2, bar - 1, bar, bar + 1,
                                          width - bar - 2, width - bar - 1,
                                          width - bar, width - bar + 1) if 0 <= x < width]
    points += [(width - 1, height - 1), (0, 0)]
    checked = failures = 0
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
            bad = bad or (0 <= ex < sw and 0 <= ey < sh) or pixel != 0
        if bad:
            failures += 1
            if failures < 20:
                print(f"MISMATCH {label} at {x},{y}: event {ex},{ey}, "
                      f"getMouse {mx},{my}, shown {shown if pixel & 0x800000 else 'bar'}")
        checked += 1
    print(f"{label}: {checked} pointer positions checked")
    if checked < len(points) // 2:
        raise SystemExit("FAIL: too few moves reached the probe")
    return failures


def end_probe(probe, window):
    subprocess.run(["xdotool", "key", "--window", window, "Escape"], capture_output=True)
    probe.kill()
    probe.wait()
    # The next probe is found by its window's name: wait until this one's
    # window is gone, or the search could hand back the dead one.
    for _ in range(50):
        found = subprocess.run(["xdotool", "search", "--name", "^window probe$"],
                               capture_output=True, text=True).stdout.split()
        if window not in found:
            return
        time.sleep(0.1)


def main(probe_path, shots, parts):
    failures = 0
    if "windows" in parts:
        failures += check_windows(probe_path, shots)
    if "full-screen" in parts:
        failures += check_full_screen(probe_path, shots)
    if failures:
        raise SystemExit(f"FAIL: {failures} positions disagree")
    print("PASS")


def check_windows(probe_path, shots):
    failures = 0
    probe, window = start_probe(probe_path, 640, 480, 0)
    try:
        for width, height in WINDOWS:
            run("xdotool", "windowmove", window, "0", "0")
            run("xdotool", "windowsize", window, str(width), str(height))
            time.sleep(0.5)
            geometry = run("xdotool", "getwindowgeometry", "--shell", window)
            if f"WIDTH={width}\n" not in geometry or f"HEIGHT={height}\n" not in geometry:
                raise SystemExit(f"FAIL: window is not {width}x{height}: {geometry}")
            failures += check_window(window, (640, 480), shots, f"{width}x{height}")
    finally:
        end_probe(probe, window)
    return failures


def check_full_screen(probe_path, shots):
    failures = 0
    # A full-screen window without a window manager has been seen to end
    # cleanly (status 0), as if told to, in runs of the whole suite: it is
    # started once more before that counts as a failure.
    for attempt in (1, 2):
        probe, window = start_probe(probe_path, 320, 200, 1)
        try:
            time.sleep(0.5)
            failures += check_window(window, (320, 200), shots, "full-screen-320x200")
            break
        except ProbeEnded as ended:
            if attempt == 2:
                raise
            print(f"{ended}; starting the full-screen probe once more")
        finally:
            end_probe(probe, window)
    return failures


if __name__ == "__main__":
    main(sys.argv[1], sys.argv[2] if len(sys.argv) > 2 else "",
         sys.argv[3].split() if len(sys.argv) > 3 else ["windows", "full-screen"])
