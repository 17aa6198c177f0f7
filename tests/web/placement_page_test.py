"""The canvas sized in the display's pixels, as the desktop sizes its screen
in a high-density window: a 160x120 screen under whole-number scaling (flag
8) on pages of devicePixelRatio 1, 2 and 1.5 takes the largest whole multiple
that fits the room in display pixels (on a 1.5 display 4x, which CSS pixels
alone would make 3x), its checks land crisp on the display's pixels in the
page's screenshot, and the pointer at a CSS position reports the screen pixel
whose scaled area holds the position's centre.

Usage: placement_page_test.py PAGE_FOLDER SCREENSHOT_FOLDER"""
import math
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "demo"))
from devtools import Browser, DevToolsError, serve  # noqa: E402
from window_check import read_png  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 160, 120
BLUE, WHITE = (0, 0, 255), (255, 255, 255)
# (devicePixelRatio, page width, page height in CSS pixels, the multiple).
CASES = [(1, 700, 600, 4), (2, 700, 600, 8), (1.5, 500, 400, 4)]


def fail(message):
    print(f"placement_page_test: {message}", file=sys.stderr)
    sys.exit(1)


def check_case(browser, shots, ratio, width, height, multiple):
    browser.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                    deviceScaleFactor=ratio, mobile=False)
    # Layout keeps sizes in 1/64 CSS pixels.
    css = SCREEN_WIDTH * multiple / ratio
    if not browser.wait_for(f"Math.abs(Module.canvas.getBoundingClientRect().width - {css}) < 0.02",
                            5):
        box = browser.evaluate("Module.canvas.getBoundingClientRect().width")
        fail(f"at ratio {ratio} on {width}x{height} the canvas is {box} CSS pixels wide, "
             f"not {css} ({multiple}x in display pixels)")
    time.sleep(0.2)
    path = os.path.join(shots, f"placement_{ratio}.png")
    with open(path, "wb") as f:
        f.write(browser.screenshot())
    _, _, rows = read_png(path)
    # Every screen pixel fills a multiple x multiple block of display pixels
    # with its own colour.
    for sy in range(0, SCREEN_HEIGHT, 7):
        for sx in range(0, SCREEN_WIDTH, 5):
            want = WHITE if (sx + sy) % 2 else BLUE
            for dy in range(multiple):
                row = rows[sy * multiple + dy]
                for dx in range(multiple):
                    got = tuple(row[sx * multiple + dx][:3])
                    if got != want:
                        fail(f"at ratio {ratio} display pixel {sx * multiple + dx},"
                             f"{sy * multiple + dy} is {got}, not screen pixel {sx},{sy}'s {want}")
    # The pointer: CSS position p maps to the pixel holding its centre,
    # (p + 1/2) CSS pixels, that is (p + 1/2) x ratio display pixels.
    for p in (0, 1, 2, 3, 5, 17, 40, 97, 211, int(css) - 1):
        q = min(p + 3, int(SCREEN_HEIGHT * multiple / ratio) - 1)
        browser.mouse("mouseMoved", p, q)
        want = (math.floor((p + 0.5) * ratio / multiple), math.floor((q + 0.5) * ratio / multiple))
        if not browser.wait_for(f"Module._brindle_placement_page_mouse(0) == {want[0]} &&"
                                f" Module._brindle_placement_page_mouse(1) == {want[1]}", 3):
            got = (browser.evaluate("Module._brindle_placement_page_mouse(0)"),
                   browser.evaluate("Module._brindle_placement_page_mouse(1)"))
            fail(f"at ratio {ratio} the pointer at CSS {p},{q} is on screen pixel {got}, "
                 f"not {want}")


def main():
    if len(sys.argv) != 3:
        fail("usage: placement_page_test.py PAGE_FOLDER SCREENSHOT_FOLDER")
    page, shots = sys.argv[1:]
    os.makedirs(shots, exist_ok=True)
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/program.html?brindle_placement_page"
    browser = Browser(url, 700, 600)
    try:
        if not browser.wait_for("typeof Module !== 'undefined' && Module.brindleFrames > 0", 20):
            fail("the page's game did not start within 20 s")
        for case in CASES:
            check_case(browser, shots, *case)
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    print("placement_page_test: whole multiples in display pixels at ratios 1, 2 and 1.5, crisp, "
          "and the pointer on the pixel under it")


if __name__ == "__main__":
    main()
