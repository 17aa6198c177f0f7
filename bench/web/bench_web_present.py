"""The two ways the demo's page draws its screen into the canvas, side by side
in one run: putImageData of the changed rows through the 2D context (the
engine converting its words to R, G, B, A bytes first) and a WebGL texture
upload of the changed rows as the engine holds them. The demo redraws the
whole screen every frame while its ball moves, so every frame presents all
its rows. Each variant opens index.html?presenter=NAME with the page's main
thread alone on one core (the browser's other threads and processes on the
other cores, see pinned_page.py) and reads, after FRAMES frames, the time
the page's thread spent presenting (Module.brindlePresentMs, the engine's
conversion included). "handed over" is that time as the browser paces it;
"drawn" (?finish) makes every frame wait until the browser has drawn it
(gl.finish, or a read of one pixel of the 2D canvas), so work the browser
does later on other threads is counted too. In headless Chromium WebGL runs
on SwiftShader, a software GPU. Each run also reads when the first frame
came, in ms from the start of the page's navigation (served locally, files
not cached: every run has a fresh browser profile).

Usage: bench_web_present.py PAGE_FOLDER [CORE [ROUNDS [FRAMES]]]"""
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from pinned_page import pinned_page  # noqa: E402

PRESENTERS = ("2d", "webgl")
MODES = (("handed over", ""), ("drawn", "&finish"))


def present_ms(page, core, presenter, query, frames):
    with pinned_page(page, {}, f"index.html?presenter={presenter}{query}", core) as browser:
        if not browser.wait_for(f"typeof Module !== 'undefined' && Module.brindleFrames >= {frames}",
                                120):
            raise SystemExit(f"{presenter}: the page did not show {frames} frames")
        drawn, total, count, first = browser.evaluate(
            "[Module.brindleDrawing.name, Module.brindlePresentMs, Module.brindleFrames,"
            " Module.brindleFirstFrameMs]")
    if drawn != presenter:
        raise SystemExit(f"asked for {presenter}, the page drew with {drawn}")
    return total / count, first


def main():
    if len(sys.argv) < 2:
        raise SystemExit(__doc__)
    page = sys.argv[1]
    core = int(sys.argv[2]) if len(sys.argv) > 2 else 0
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    frames = int(sys.argv[4]) if len(sys.argv) > 4 else 300
    times = {(p, m): [] for p in PRESENTERS for m, _ in MODES}
    firsts = {p: [] for p in PRESENTERS}
    for _ in range(rounds):
        for mode, query in MODES:
            for presenter in PRESENTERS:
                per_frame, first = present_ms(page, core, presenter, query, frames)
                times[(presenter, mode)].append(per_frame)
                firsts[presenter].append(first)
    print(f"640x480 demo, every row presented every frame, {frames} frames a run, core {core} "
          f"(the browser's other threads on the other cores), {rounds} rounds in turns, medians "
          "of ms per frame on the page's thread:")
    print("| presentation | " + " | ".join(PRESENTERS) + " | webgl / 2d |")
    print("|---|" + "---|" * (len(PRESENTERS) + 1))
    for mode, _ in MODES:
        m = [statistics.median(times[(p, mode)]) for p in PRESENTERS]
        print(f"| {mode} | " + " | ".join(f"{v:.3f}" for v in m) + f" | {m[1] / m[0]:.2f} |")
    print("first frame, ms from the page's start: " + "; ".join(
        f"{p} median {statistics.median(firsts[p]):.0f}, at most {max(firsts[p]):.0f}"
        for p in PRESENTERS))


if __name__ == "__main__":
    main()
