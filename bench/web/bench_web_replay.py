"""The demo's frames in the browser beside the desktop's: one recording of the
demo (tests/web/record_demo_session, e.g. 3000 frames) replayed by the
desktop's brindle_replay and by the page replay.html in headless Chromium,
taken in turns. Each replay draws and hashes every frame on one processor
core: the desktop's process is pinned to it, and in the browser the page's
main thread (where the game runs), while the browser's other threads and
processes (its compositor, compiler and I/O threads, the browser and GPU
processes, which the desktop program does without) run on the other cores
this process may use. The page reports the time from the game's start to
its end, the desktop is timed as a whole process (its start-up included,
which favours the page).

Usage: bench_web_replay.py BRINDLE_REPLAY PAGE_FOLDER RECORDING [CORE [ROUNDS]]
Run from anywhere; the desktop replay reads the pictures from the source
tree's demo/."""
import os
import re
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pinned_page import pinned_page  # noqa: E402

DEMO = os.path.join(HERE, "..", "..", "demo")

def desktop_seconds(replay, recording, core):
    start = time.monotonic()
    subprocess.run(["taskset", "-c", core, replay, os.path.abspath(recording), "--dir", DEMO],
                   check=True, stdout=subprocess.DEVNULL)
    return time.monotonic() - start


def page_seconds(page, recording, core):
    with pinned_page(page, {"session.rec": os.path.abspath(recording)}, "replay.html",
                     int(core)) as browser:
        if not browser.wait_for("document.body && document.body.dataset.state", 300):
            raise SystemExit("the page reported nothing")
        status = browser.evaluate("document.getElementById('status').textContent")
    if "every screen hash equal" not in status:
        raise SystemExit(f"the page replay failed: {status}")
    frames = int(re.search(r"(\d+) frames", status).group(1))
    return float(re.search(r"\(([\d.]+) ms\)", status).group(1)) / 1000, frames


def main():
    if len(sys.argv) < 4:
        raise SystemExit(__doc__)
    replay, page, recording = sys.argv[1:4]
    core = sys.argv[4] if len(sys.argv) > 4 else "0"
    rounds = int(sys.argv[5]) if len(sys.argv) > 5 else 3
    desktop, web, frames = [], [], 0
    for _ in range(rounds):
        desktop.append(desktop_seconds(replay, recording, core))
        seconds, frames = page_seconds(page, recording, core)
        web.append(seconds)
    d, w = statistics.median(desktop), statistics.median(web)
    print(f"{frames} frames, core {core} (the browser's other threads on the other cores), "
          f"{rounds} rounds in turns, medians:")
    print("| replay | total s | per frame ms |")
    print("|---|---|---|")
    print(f"| desktop (brindle_replay) | {d:.3f} | {1000 * d / frames:.3f} |")
    print(f"| browser (replay.html) | {w:.3f} | {1000 * w / frames:.3f} |")
    print(f"browser / desktop: {w / d:.2f}")


if __name__ == "__main__":
    main()
