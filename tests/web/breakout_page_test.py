"""Brindle Breakout in a browser page, played with keys as a person would:
the title screen; Enter starts a game (and, being the first key, the page's
sound); the arrow keys move the paddle; Space serves and the ball breaks a
brick, heard through Web Audio, and heard again after the browser suspended
and resumed the sound; Escape asks whether to quit, and Y goes back to the
title. Then the same with a pad through the Gamepad API, faked in the page:
Start plays, the d-pad moves the paddle, Back asks, A answers yes. The page reports the game's state and each screen is saved and
compared with what that screen must show.

Usage: breakout_page_test.py PAGE_FOLDER SCREENSHOT_FOLDER"""
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
sys.path.insert(0, os.path.join(HERE, "..", "demo"))
from devtools import Browser, DevToolsError, serve  # noqa: E402
from window_check import read_png  # noqa: E402

SCREEN_WIDTH, SCREEN_HEIGHT = 640, 480
TITLE, PLAY = 0, 1
KEYS = {"Enter": ("Enter", 13, "\r"), "Space": (" ", 32, " "), "ArrowLeft": ("ArrowLeft", 37, ""),
        "ArrowRight": ("ArrowRight", 39, ""), "Escape": ("Escape", 27, ""), "KeyY": ("y", 89, "y")}


def fail(message):
    print(f"breakout_page_test: {message}", file=sys.stderr)
    sys.exit(1)


def key(browser, code, kind):
    name, virtual, text = KEYS[code]
    browser.key(kind, name, code, virtual, text)


def press(browser, code):
    key(browser, code, "keyDown")
    key(browser, code, "keyUp")


# One pad with the standard mapping, as navigator.getGamepads() lists it.
PAD = """
window.fakePad = { id: 'Fake Pad (STANDARD GAMEPAD)', index: 0, connected: true,
                   mapping: 'standard', timestamp: 0, axes: [0, 0, 0, 0], buttons: [] };
for (let i = 0; i < 17; ++i) fakePad.buttons.push({ pressed: false, touched: false, value: 0 });
Object.defineProperty(navigator, 'getGamepads', { configurable: true, value: () => [fakePad] });
"""


def pad_press(browser, button):
    """Presses and lets go of the fake pad's standard button `button`, each
    held for a few frames."""
    for down in ("true", "false"):
        browser.evaluate(f"fakePad.buttons[{button}].pressed = {down}")
        time.sleep(0.1)


def report(browser, what):
    return browser.evaluate(f"Module._brindle_breakout_report({what})")


def wait_report(browser, what, expected, seconds, doing):
    if not browser.wait_for(f"Module._brindle_breakout_report({what}) {expected}", seconds):
        fail(f"{doing}: the page reports {report(browser, what)}, not {expected}")


def screen(browser, folder, name):
    """The canvas as the page's screenshot shows it (rows of RGBA bytes),
    the screenshot kept as NAME.png."""
    path = os.path.join(folder, name + ".png")
    with open(path, "wb") as f:
        f.write(browser.screenshot())
    left, top = (round(v) for v in browser.evaluate(
        "(() => { const r = Module.canvas.getBoundingClientRect(); return [r.left, r.top]; })()"))
    _, _, rows = read_png(path)
    return [row[left:left + SCREEN_WIDTH] for row in rows[top:top + SCREEN_HEIGHT]]


def share_of(pixels, box, test):
    left, top, right, bottom = box
    hits = sum(1 for y in range(top, bottom) for x in range(left, right) if test(pixels[y][x]))
    return hits / ((right - left) * (bottom - top))


def bright(p):
    return max(p[:3]) > 150


def main():
    if len(sys.argv) != 3:
        fail("usage: breakout_page_test.py PAGE_FOLDER SCREENSHOT_FOLDER")
    page, shots = sys.argv[1:]
    os.makedirs(shots, exist_ok=True)
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/index.html"
    browser = Browser(url, 900, 700)
    try:
        if not browser.wait_for("typeof Module !== 'undefined' && Module.brindleFrames > 10", 20):
            fail("the page did not show the game within 20 s")
        browser.set_viewport(SCREEN_WIDTH, 534)
        fitted = f"Module.canvas.getBoundingClientRect().width == {SCREEN_WIDTH}"
        if not browser.wait_for(fitted, 5):
            fail("the canvas did not fit the page")
        if report(browser, 0) != TITLE:
            fail(f"the game opened on scene {report(browser, 0)}, not the title")
        if browser.evaluate("document.title") != "Brindle Breakout":
            fail(f"the page is titled {browser.evaluate('document.title')!r}")
        if browser.evaluate("Module.brindleAudioRunning"):
            fail("the sound ran before any gesture")
        time.sleep(0.5)  # the title's fade-in
        title = screen(browser, shots, "title")
        # The title's words in the built-in font: bright pixels in the middle
        # band, a dark field elsewhere.
        if share_of(title, (120, 100, 520, 300), bright) < 0.01:
            fail("the title screen shows no bright text in its middle")

        browser.evaluate("Module.brindleAudioCapture = []")
        press(browser, "Enter")
        wait_report(browser, 0, f"== {PLAY}", 5, "Enter on the title")
        if not browser.wait_for("Module.brindleAudioRunning", 5):
            fail("the first key did not start the page's sound")
        time.sleep(0.4)
        start_x = report(browser, 5)
        key(browser, "ArrowLeft", "keyDown")
        time.sleep(0.4)
        key(browser, "ArrowLeft", "keyUp")
        left_x = report(browser, 5)
        if not left_x < start_x - 20:
            fail(f"holding the left arrow moved the paddle from {start_x} to {left_x}")
        key(browser, "ArrowRight", "keyDown")
        time.sleep(0.2)
        key(browser, "ArrowRight", "keyUp")
        right_x = report(browser, 5)
        if not right_x > left_x + 10:
            fail(f"holding the right arrow moved the paddle from {left_x} to {right_x}")

        bricks = report(browser, 3)
        press(browser, "Space")
        wait_report(browser, 1, "> 0", 10, "a served ball breaking a brick")
        if not report(browser, 3) < bricks:
            fail(f"the score rose but {report(browser, 3)} of {bricks} bricks are left")
        playing = screen(browser, shots, "play")
        # The score band at the top and the bricks below it are drawn.
        if share_of(playing, (0, 40, SCREEN_WIDTH, 160), lambda p: max(p[:3]) > 90) < 0.2:
            fail("the play screen shows no bricks")
        # What was heard: the paddle's or the brick's sound in the buffers
        # the page's Web Audio context pulled.
        loudest = browser.evaluate(
            "Module.brindleAudioCapture.reduce((m, b) => Math.max(m, b.reduce("
            "(n, s) => Math.max(n, Math.abs(s)), 0)), 0)")
        buffers = browser.evaluate("Module.brindleAudioCapture.length")
        if buffers < 10 or not loudest > 0.01:
            fail(f"{buffers} sound buffers pulled, loudest sample {loudest}: nothing heard")

        # The browser suspends the sound (as it may in a hidden page) and
        # resumes it: the game plays on silently meanwhile, and is heard again.
        browser.evaluate("Module.brindleAudioContext.suspend()")
        if not browser.wait_for("!Module.brindleAudioRunning", 5):
            fail("the page's sound did not stop when suspended")
        time.sleep(0.5)
        browser.evaluate("Module.brindleAudioContext.resume()")
        if not browser.wait_for("Module.brindleAudioRunning", 5):
            fail("the page's sound did not run again when resumed")
        browser.evaluate("Module.brindleAudioCapture = []")
        press(browser, "Space")  # serves again if a ball was lost meanwhile
        heard = "Module.brindleAudioCapture.some(b => b.some(s => Math.abs(s) > 0.01))"
        if not browser.wait_for(heard, 10):
            fail("after the sound was suspended and resumed nothing was heard again")

        press(browser, "Escape")
        wait_report(browser, 2, "== 1", 5, "Escape in play")
        if report(browser, 0) != PLAY:
            fail("Escape left play before the question was answered")
        question = screen(browser, shots, "question")
        # The question's box stands where play's field was.
        if sum(1 for y in range(180, 310) for x in range(170, 470)
               if question[y][x] != playing[y][x]) < 0.3 * 300 * 130:
            fail("the question's box is not on the screen")
        press(browser, "KeyY")
        wait_report(browser, 0, f"== {TITLE}", 5, "Y to the question")
        time.sleep(0.5)
        back = screen(browser, shots, "title_again")
        if share_of(back, (120, 100, 520, 300), bright) < 0.01:
            fail("back on the title, the screen shows no title")

        # A pad through the Gamepad API (faked in the page): Start plays, the
        # d-pad moves the paddle, Back asks whether to quit, A says yes.
        browser.evaluate(PAD)
        pad_press(browser, 9)
        wait_report(browser, 0, f"== {PLAY}", 5, "the pad's Start on the title")
        time.sleep(0.3)
        pad_x = report(browser, 5)
        browser.evaluate("fakePad.buttons[15].pressed = true")
        time.sleep(0.4)
        browser.evaluate("fakePad.buttons[15].pressed = false")
        if not report(browser, 5) > pad_x + 20:
            fail(f"the pad's d-pad right moved the paddle from {pad_x} to {report(browser, 5)}")
        pad_press(browser, 8)
        wait_report(browser, 2, "== 1", 5, "the pad's Back in play")
        pad_press(browser, 0)
        wait_report(browser, 0, f"== {TITLE}", 5, "the pad's A to the question")
        print(f"breakout_page_test: score {report(browser, 1)}, paddle {start_x} -> {left_x} -> "
              f"{right_x}, {buffers} sound buffers pulled (loudest {loudest:.3f})")
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    print("breakout_page_test: title, play with keys, a brick broken and heard, the quit "
          "question, back to the title; and with a pad")


if __name__ == "__main__":
    main()
