"""Pads in a browser page through the Gamepad API, with navigator.getGamepads
faked in the page: a pad with the standard mapping connects as player 0; each
of its buttons arrives as the engine's button SDL's mapping gives the same pad
(A bottom, B right, X left, Y top, ...), the triggers as axes 5 and 6, the
sticks as axes 1-4 in -32768..32767; the engine's input state follows; a pad
that goes releases what it held first; player numbers are reused lowest
first; a pad without the standard mapping is not reported; rumble reaches
the pad's vibration actuator; a focus loss releases held buttons, which count
again only once let go.

Usage: pad_page_test.py PAGE_FOLDER"""
import json
import os
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from devtools import Browser, DevToolsError, serve  # noqa: E402

PRESS, RELEASE, AXIS, CONNECTED, DISCONNECTED = 15, 16, 17, 18, 19
# The standard mapping's button index -> the engine's button (platform/pads.h).
BUTTONS = {0: 1, 1: 2, 2: 3, 3: 4, 4: 10, 5: 11, 8: 5, 9: 7, 10: 8, 11: 9, 12: 12, 13: 13,
           14: 14, 15: 15, 16: 6}

FAKE = """
window.fakePads = [];
window.fakePad = function (index, id, mapping) {
  const buttons = [];
  for (let i = 0; i < 17; ++i) buttons.push({ pressed: false, touched: false, value: 0 });
  return { id: id, index: index, connected: true, mapping: mapping, timestamp: 0,
           axes: [0, 0, 0, 0], buttons: buttons };
};
Object.defineProperty(navigator, 'getGamepads',
                      { configurable: true, value: function () { return window.fakePads; } });
"""


def fail(message):
    print(f"pad_page_test: {message}", file=sys.stderr)
    sys.exit(1)


class Pads:
    def __init__(self, browser):
        self.browser = browser

    def run(self, script):
        self.browser.evaluate(f"(() => {{ {script} }})()")

    def events(self, count, seconds=3.0):
        """The next `count` pad events the game saw as tuples (type, button
        or axis, value, player, engine state, pads), and none after them
        within a few frames."""
        lines = []
        deadline = time.monotonic() + seconds
        while len(lines) < count and time.monotonic() < deadline:
            lines += self.browser.evaluate("UTF8ToString(Module._brindle_pad_page_log())").split()
            time.sleep(0.02)
        time.sleep(0.1)
        lines += self.browser.evaluate("UTF8ToString(Module._brindle_pad_page_log())").split()
        values = [int(v) for v in lines]
        return [tuple(values[i:i + 6]) for i in range(0, len(values), 6)]

    def expect(self, doing, expected):
        got = self.events(len(expected))
        if got != expected:
            fail(f"{doing}: the game saw {got}, not {expected}")


def main():
    if len(sys.argv) != 2:
        fail("usage: pad_page_test.py PAGE_FOLDER")
    server = serve(sys.argv[1])
    url = f"http://127.0.0.1:{server.server_address[1]}/program.html?brindle_pad_page"
    browser = Browser(url, 400, 300)
    try:
        if not browser.wait_for("typeof Module !== 'undefined' && Module.brindleFrames > 0", 20):
            fail("the page's game did not start within 20 s")
        pads = Pads(browser)
        pads.run(FAKE)
        pads.run("fakePads.push(fakePad(0, 'Fake Pad A (STANDARD GAMEPAD)', 'standard'));")
        pads.expect("a standard pad plugged in", [(CONNECTED, 0, 0, 0, 0, 1)])
        name = browser.evaluate("UTF8ToString(Module._brindle_pad_page_name(0))")
        if name != "Fake Pad A (STANDARD GAMEPAD)":
            fail(f"player 0's pad is named {name!r}")

        for index, button in BUTTONS.items():
            pads.run(f"fakePads[0].buttons[{index}].pressed = true;"
                     f" fakePads[0].buttons[{index}].value = 1;")
            pads.expect(f"standard button {index} pressed", [(PRESS, button, 0, 0, 1, 1)])
            pads.run(f"fakePads[0].buttons[{index}].pressed = false;"
                     f" fakePads[0].buttons[{index}].value = 0;")
            pads.expect(f"standard button {index} released", [(RELEASE, button, 0, 0, 0, 1)])

        # Sticks to their ends and between, the triggers part and all the way.
        pads.run("fakePads[0].axes = [-1, 1, 0.5, -0.25];"
                 " fakePads[0].buttons[6] = { pressed: true, touched: true, value: 0.5 };"
                 " fakePads[0].buttons[7] = { pressed: true, touched: true, value: 1 };")
        pads.expect("sticks and triggers moved", [
            (AXIS, 1, -32768, 0, -32768, 1), (AXIS, 2, 32767, 0, 32767, 1),
            (AXIS, 3, 16384, 0, 16384, 1), (AXIS, 4, -8192, 0, -8192, 1),
            (AXIS, 5, 16384, 0, 16384, 1), (AXIS, 6, 32767, 0, 32767, 1)])
        pads.run("fakePads[0].axes = [0, 1, 0.5, -0.25];"
                 " fakePads[0].buttons[6] = { pressed: false, touched: false, value: 0 };")
        pads.expect("a stick and a trigger back to rest",
                    [(AXIS, 1, 0, 0, 0, 1), (AXIS, 5, 0, 0, 0, 1)])

        # A pad without the standard mapping is not reported; a second
        # standard pad is player 1.
        pads.run("fakePads.push(fakePad(1, 'Odd Pad', ''));"
                 " fakePads.push(fakePad(2, 'Fake Pad B', 'standard'));")
        pads.expect("a pad of unknown layout and a standard one", [(CONNECTED, 0, 0, 1, 0, 2)])
        # Player 0's pad goes while A is held: A's release comes first.
        pads.run("fakePads[0].buttons[0].pressed = true;")
        pads.expect("A held on player 0's pad", [(PRESS, 1, 0, 0, 1, 2)])
        pads.run("fakePads.splice(0, 1);")
        pads.expect("player 0's pad unplugged",
                    [(RELEASE, 1, 0, 0, 0, 1), (DISCONNECTED, 0, 0, 0, 0, 1)])
        pads.run("fakePads.push(fakePad(3, 'Fake Pad C', 'standard'));")
        pads.expect("a pad plugged in again takes player 0", [(CONNECTED, 0, 0, 0, 0, 2)])

        # Rumble goes to the pad's vibration actuator, strengths as shares of
        # 65535; 0 ms stops it; a pad without one, or no pad, cannot rumble.
        pads.run("window.effects = []; fakePads[2].vibrationActuator = {"
                 " playEffect: (kind, p) => { effects.push([kind, p.duration,"
                 " p.strongMagnitude, p.weakMagnitude]); return Promise.resolve('complete'); },"
                 " reset: () => { effects.push(['reset']); return Promise.resolve('complete'); } };")
        rumbles = [browser.evaluate(f"Module._brindle_pad_page_rumble({a})")
                   for a in ("0, 65535, 0, 250", "0, 0, 0, 0", "1, 100, 100, 100", "7, 1, 1, 1",
                             "0, 65536, 0, 10")]
        if rumbles != [1, 1, 0, 0, 0]:
            fail(f"rumble on player 0 (twice), player 1 without a motor, no player 7 and a "
                 f"strength out of range said {rumbles}")
        effects = browser.evaluate("effects")
        if effects != [["dual-rumble", 250, 1, 0], ["reset"]]:
            fail(f"the pad's actuator was asked for {effects}")

        # Focus lost while B is held on player 1's pad: released at once, and
        # not pressed again while still held; once let go it counts again.
        pads.run("fakePads[1].buttons[1].pressed = true;")
        pads.expect("B held on player 1's pad", [(PRESS, 2, 0, 1, 1, 2)])
        pads.run("window.dispatchEvent(new Event('blur'));")
        pads.expect("the page's focus lost", [(RELEASE, 2, 0, 1, 0, 2)])
        pads.run("window.dispatchEvent(new Event('focus'));")
        pads.expect("focus back with B still held", [])
        pads.run("fakePads[1].buttons[1].pressed = false;")
        pads.expect("B let go", [])
        pads.run("fakePads[1].buttons[1].pressed = true;")
        pads.expect("B pressed again", [(PRESS, 2, 0, 1, 1, 2)])
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    print(f"pad_page_test: {len(BUTTONS)} buttons, 6 axes, hot-plug, player numbers and focus "
          "loss as the desktop reports them")


if __name__ == "__main__":
    main()
