"""The demo's pointer in a browser page: on a page resized so the canvas is
drawn 1.5 times larger, the canvas keeps the screen's proportions and the
picture cursor lands on the screen pixel under the page's pointer; the
pointer grabs the ball, drags it and throws it.

Usage: demo_pointer_test.py PAGE_FOLDER IMAGES_FOLDER"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "demo"))
from devtools import Browser, DevToolsError, serve  # noqa: E402
from window_check import read_png  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480
CURSOR_OFFSET = 5
# The page the canvas is drawn 960x720 on: 720 px are 90% of its height.
PAGE_WIDTH, PAGE_HEIGHT = 960, 800


def fail(message):
    print(f"demo_pointer_test: {message}", file=sys.stderr)
    sys.exit(1)


# The landscape is drawn over the last frame with its alpha of 255, which lets
# 1/256 of what was there before through: where the cursor was, a level or so
# may stay. Differences up to this are the landscape still.
TOLERANCE = 3


def changed_box(rows, background, region):
    """The box (left, top, right, bottom) of the pixels in `region` that differ
    from `background` by more than TOLERANCE in a channel, or None."""
    left, top, right, bottom = region
    xs, ys = [], []
    for y in range(top, bottom):
        row, plain = rows[y], background[y]
        if row[left * 4:right * 4] == plain[left * 4:right * 4]:
            continue
        for x in range(left, right):
            if any(abs(row[x * 4 + c] - plain[x * 4 + c]) > TOLERANCE for c in range(3)):
                xs.append(x)
                ys.append(y)
    return (min(xs), min(ys), max(xs) + 1, max(ys) + 1) if xs else None


def page_point(box, x, y):
    """The page position whose pointer maps to screen pixel (x, y)'s centre."""
    return (box[0] + (x + 0.5) * box[2] / SCREEN_WIDTH, box[1] + (y + 0.5) * box[3] / SCREEN_HEIGHT)


# Where the ball is looked for: below the rows it starts in, right of the
# place the cursor is left at.
LOWER_PART = (60, 240, SCREEN_WIDTH, SCREEN_HEIGHT)


def ball_at_rest(browser, start, seconds):
    """The ball's box once two looks 0.3 s apart see the same lower part."""
    deadline, last = time.monotonic() + seconds, None
    while time.monotonic() < deadline:
        now = browser.canvas_rows()
        if last is not None and changed_box(now, last, LOWER_PART) is None:
            return changed_box(now, start, LOWER_PART)
        last = now
        time.sleep(0.3)
    fail(f"the ball did not come to rest within {seconds} s")


def main():
    if len(sys.argv) != 3:
        fail("usage: demo_pointer_test.py PAGE_FOLDER IMAGES_FOLDER")
    page, images = sys.argv[1:]
    _, _, cursor = read_png(os.path.join(images, "cursor.png"))
    # The cursor picture's first opaque column and row.
    opaque = [(x, y) for y, row in enumerate(cursor) for x, p in enumerate(row) if p[3] > 0]
    cursor_left, cursor_top = min(x for x, _ in opaque), min(y for _, y in opaque)
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = Browser(url, 800, 600)
    try:
        if not browser.wait_for("typeof Module !== 'undefined' && Module.brindleFrames > 10", 20):
            fail("the page did not show the game within 20 s")
        # The first picture: the ball still near the top, the cursor at the top
        # left; below and beside them it is the landscape as the engine draws it.
        start = browser.canvas_rows()
        browser.set_viewport(PAGE_WIDTH, PAGE_HEIGHT)
        if not browser.wait_for("Module.canvas.getBoundingClientRect().width > 900", 5):
            fail("the canvas did not grow with the page")
        box = browser.evaluate("(() => { const r = Module.canvas.getBoundingClientRect();"
                               " return [r.left, r.top, r.width, r.height]; })()")
        if abs(box[2] * SCREEN_HEIGHT - box[3] * SCREEN_WIDTH) > SCREEN_WIDTH or box[2] < 900:
            fail(f"the canvas is drawn {box[2]}x{box[3]}, not 4:3 and enlarged")

        # The picture cursor sits at the screen pixel under the pointer.
        for x, y in ((160, 240), (481, 97), (20, 400)):
            browser.mouse("mouseMoved", *page_point(box, x, y))
            want = (x + CURSOR_OFFSET + cursor_left, y + CURSOR_OFFSET + cursor_top)
            region = (max(0, want[0] - 12), max(0, want[1] - 12), want[0] + 12, want[1] + 12)
            deadline, got = time.monotonic() + 5, None
            while time.monotonic() < deadline:
                found = changed_box(browser.canvas_rows(), start, region)
                got = found[:2] if found else None
                if got == want:
                    break
                time.sleep(0.05)
            if got != want:
                fail(f"pointer at screen pixel {(x, y)}: the cursor starts at {got}, not {want}")

        # Grab the resting ball by its middle, drag it up and to the right, let go.
        rest = ball_at_rest(browser, start, 15)
        if not rest:
            fail("no ball in the lower part of the screen")
        middle = ((rest[0] + rest[2]) // 2, (rest[1] + rest[3]) // 2)
        browser.mouse("mouseMoved", *page_point(box, *middle))
        time.sleep(0.2)
        browser.mouse("mousePressed", *page_point(box, *middle), button="left")
        time.sleep(0.2)
        for step in range(1, 9):
            browser.mouse("mouseMoved", *page_point(box, middle[0] + 12 * step,
                                                    middle[1] - 20 * step), button="left")
            time.sleep(0.05)
        time.sleep(0.2)
        held = changed_box(browser.canvas_rows(), start, LOWER_PART)
        if not held or held[1] > rest[1] - 100 or held[0] < rest[0] + 60:
            fail(f"the ball at {rest} was not dragged up and right: it is at {held}")
        browser.mouse("mouseReleased", *page_point(box, middle[0] + 96, middle[1] - 160),
                      button="left")
        time.sleep(0.3)
        thrown = changed_box(browser.canvas_rows(), start, LOWER_PART)
        if not thrown or thrown == held:
            fail(f"the ball let go at {held} did not fly: it is at {thrown}")
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    print("demo_pointer_test: the enlarged canvas keeps its proportions, the cursor follows the "
          "pointer to the pixel, and the ball is grabbed, dragged and thrown")


if __name__ == "__main__":
    main()
