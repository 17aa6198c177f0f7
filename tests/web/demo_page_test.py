"""The demo in a browser page: served on 127.0.0.1 and opened in headless
Chromium, it shows the landscape and the falling ball, and Escape ends the
game with the page saying so. PRESENTER (webgl or 2d) picks how the page
draws its canvas; without it, the page's default.

Usage: demo_page_test.py PAGE_FOLDER IMAGES_FOLDER SCREENSHOT_FILE [PRESENTER]"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "demo"))
from devtools import Browser, DevToolsError, serve  # noqa: E402
from window_check import read_png  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480


def fail(message):
    print(f"demo_page_test: {message}", file=sys.stderr)
    sys.exit(1)


def canvas_pixels(browser, path):
    """The canvas as the screenshot shows it, and the screenshot saved."""
    shot = browser.screenshot()
    with open(path, "wb") as f:
        f.write(shot)
    box = browser.evaluate("(() => { const r = Module.canvas.getBoundingClientRect();"
                           " return [r.left, r.top, r.width, r.height]; })()")
    left, top, width, height = (round(v) for v in box)
    if (width, height) != (SCREEN_WIDTH, SCREEN_HEIGHT):
        fail(f"the canvas is {width}x{height} on the page, not {SCREEN_WIDTH}x{SCREEN_HEIGHT}")
    _, _, rows = read_png(path)
    return [row[left:left + width] for row in rows[top:top + height]]


def close(a, b):
    return all(abs(x - y) <= 2 for x, y in zip(a[:3], b[:3]))


def check_picture(pixels, background, ball_width, ball_height):
    # The landscape: the top rows (above any ball or cursor) are the background's.
    differing = [(x, y) for y in range(SCREEN_HEIGHT) for x in range(SCREEN_WIDTH)
                 if not close(pixels[y][x], background[y][x])]
    same = SCREEN_WIDTH * SCREEN_HEIGHT - len(differing)
    if same < 0.9 * SCREEN_WIDTH * SCREEN_HEIGHT:
        fail(f"only {same} pixels show the landscape")
    # The ball: the pixels that differ from the landscape, the pointer's
    # picture at the top left aside, form one ball-sized patch.
    patch = [(x, y) for x, y in differing if x > 40 or y > 40]
    if len(patch) < 0.3 * ball_width * ball_height:
        fail(f"no ball: {len(patch)} pixels differ from the landscape")
    xs, ys = [x for x, _ in patch], [y for _, y in patch]
    spread = (max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)
    if spread[0] > ball_width + 2 or spread[1] > ball_height + 2:
        fail(f"the changed pixels span {spread}, more than the ball's {ball_width}x{ball_height}")


def main():
    if len(sys.argv) not in (4, 5):
        fail("usage: demo_page_test.py PAGE_FOLDER IMAGES_FOLDER SCREENSHOT_FILE [PRESENTER]")
    page, images, screenshot = sys.argv[1:4]
    query = f"?presenter={sys.argv[4]}" if len(sys.argv) == 5 else ""
    _, _, background = read_png(os.path.join(images, "background.png"))
    ball_width, ball_height, _ = read_png(os.path.join(images, "ball.png"))
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html{query}"
    browser = Browser(url, 900, 700)
    try:
        started = time.monotonic()
        if not browser.wait_for("typeof Module !== 'undefined' && Module.brindleFrames > 10", 20):
            fail("the page did not show the game within 20 s")
        drawn = browser.evaluate("Module.brindleDrawing.name")
        if len(sys.argv) == 5 and drawn != sys.argv[4]:
            fail(f"the page draws with {drawn}, not {sys.argv[4]}")
        first = browser.evaluate("Module.brindleFirstFrameMs")
        print(f"demo_page_test: first frame {first:.0f} ms after the page's start, "
              f"10 frames {time.monotonic() - started:.2f} s after the browser's")
        # Room for the screen drawn 1:1: the page gives it 90% of its height.
        browser.set_viewport(SCREEN_WIDTH, 534)
        if not browser.wait_for(f"Module.canvas.getBoundingClientRect().width == {SCREEN_WIDTH}", 5):
            fail("the canvas did not fit the page")
        check_picture(canvas_pixels(browser, screenshot), background, ball_width, ball_height)
        if browser.evaluate("document.body.dataset.state") == "over":
            fail("the game was over before Escape")
        for kind in ("keyDown", "keyUp"):
            browser.command("Input.dispatchKeyEvent", type=kind, key="Escape", code="Escape",
                            windowsVirtualKeyCode=27, nativeVirtualKeyCode=27)
        if not browser.wait_for("document.body.dataset.state === 'over'", 10):
            fail("Escape did not end the game")
        status = browser.evaluate("document.getElementById('status').textContent")
        if "Game over" not in status:
            fail(f"the page says {status!r} after the game ended")
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    print(f"demo_page_test: the page ({drawn}) shows the landscape and the ball; "
          "Escape ends the game")


if __name__ == "__main__":
    main()
