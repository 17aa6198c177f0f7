"""The page's two ways of drawing the screen into the canvas, WebGL (a texture
of the screen's words) and the 2D context (putImageData of R, G, B, A bytes),
each in a canvas of its own: a screen holding every byte value in every
channel and alpha of every kind shows pixel for pixel, opaque; rows presented
later replace only their rows; and a lost WebGL context given back shows the
whole screen again.

Usage: presenters_test.py PLATFORM_WEB_FOLDER"""
import json
import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError, serve  # noqa: E402

PAGE = """<!doctype html><meta charset="utf-8"><title>presenters</title><body>
<script>var Module = {}; var HEAPU8 = new Uint8Array(0);</script>
<script src="brindle_webgl.js"></script><script src="brindle_web.js"></script>
<script>
// Word of pattern `k` at (x, y): red runs through every value along a row,
// green and blue through others, alpha anything.
function word(k, x, y) {
  return (((x * 37 + y * 101 + k * 5) & 255) << 24 | x << 16 |
          ((255 - x + k) & 255) << 8 | ((x * 7 + y * 3 + k) & 255)) >>> 0;
}
var width = 256, height = 6, changed = [2, 3], takesWords = 0, events = [];
// The screen kept as the engine keeps it, in the heap from address 0 (words,
// or R, G, B, A bytes for a presenter that does not take words); `present`
// rewrites rows there and hands them over, as the engine does.
function present(k, first, rows) {
  var view = new DataView(HEAPU8.buffer);
  for (var y = first; y < first + rows; ++y)
    for (var x = 0; x < width; ++x) {
      var w = word(k, x, y), at = 4 * (y * width + x);
      if (takesWords) view.setUint32(at, w, true);
      else HEAPU8.set([(w >>> 16) & 255, (w >>> 8) & 255, w & 255, 255], at);
    }
  Module.brindlePresent(4 * first * width, width, first, rows, performance.now());
}
function start(name) {
  var canvas = document.createElement('canvas');
  document.body.appendChild(canvas);
  canvas.addEventListener('webglcontextlost', function () { events.push('lost'); });
  canvas.addEventListener('webglcontextrestored', function () { events.push('restored'); });
  Module.canvas = canvas;
  Module.brindlePresenter = name;
  takesWords = Module.brindleScreenMode(width, height);
  HEAPU8 = new Uint8Array(4 * width * height);
  present(0, 0, height);
  present(1, changed[0], changed[1] - changed[0] + 1);
  return JSON.stringify({drawn: Module.brindleDrawing.name, takesWords: takesWords});
}
// The canvas against the two patterns: up to five differing pixels.
function wrongPixels() {
  var pixels = Module.brindleCanvasPixels(), wrong = [];
  for (var y = 0; y < height; ++y)
    for (var x = 0; x < width; ++x) {
      var k = y >= changed[0] && y <= changed[1] ? 1 : 0, w = word(k, x, y);
      var want = [(w >>> 16) & 255, (w >>> 8) & 255, w & 255, 255];
      var got = Array.from(pixels.subarray(4 * (y * width + x), 4 * (y * width + x) + 4));
      if (want.join() !== got.join() && wrong.length < 5) wrong.push([x, y, want, got]);
    }
  return JSON.stringify(wrong);
}
// A lost context offers no extensions: the one that lost it gives it back.
var loser = null;
function loseContext() {
  loser = Module.canvas.getContext('webgl').getExtension('WEBGL_lose_context');
  loser.loseContext();
}
function restoreContext() { loser.restoreContext(); }
</script>"""


def fail(message):
    print(f"presenters_test: {message}", file=sys.stderr)
    sys.exit(1)


def expect_pixels(browser, name):
    wrong = json.loads(browser.evaluate("wrongPixels()"))
    if wrong:
        fail(f"{name}: pixels differ (x, y, wanted, shown): {wrong}")


def main():
    if len(sys.argv) != 2:
        fail("usage: presenters_test.py PLATFORM_WEB_FOLDER")
    scripts = sys.argv[1]
    with tempfile.TemporaryDirectory() as folder:
        with open(os.path.join(folder, "index.html"), "w") as f:
            f.write(PAGE)
        server = serve(folder, {name: os.path.join(scripts, name)
                                for name in ("brindle_web.js", "brindle_webgl.js")})
        browser = Browser(f"http://127.0.0.1:{server.server_address[1]}/index.html", 800, 600)
        try:
            if not browser.wait_for("typeof start === 'function'", 20):
                fail("the page did not load")
            for name, takes_words in (("webgl", 1), ("2d", 0)):
                result = json.loads(browser.evaluate(f"start('{name}')"))
                if result["drawn"] != name or result["takesWords"] != takes_words:
                    fail(f"asked for {name}, drew with {result}")
                expect_pixels(browser, name)
                print(f"presenters_test: {name} shows every pixel as the engine holds it")
            # A lost WebGL context given back shows the whole screen again
            # without the engine presenting anything.
            browser.evaluate("start('webgl')")
            browser.evaluate("loseContext()")
            if not browser.wait_for("events.indexOf('lost') >= 0", 10):
                fail("the WebGL context was not lost when asked")
            browser.evaluate("restoreContext()")
            if not browser.wait_for("events.indexOf('restored') >= 0", 10):
                fail("the WebGL context did not come back")
            expect_pixels(browser, "webgl after a lost context")
            print("presenters_test: webgl shows the screen again after a lost context")
        except DevToolsError as error:
            fail(str(error))
        finally:
            browser.close()
            server.shutdown()


if __name__ == "__main__":
    main()
