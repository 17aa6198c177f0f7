"""Sound in a browser page through Web Audio equals the desktop's: the sound
script (sound_script.cpp) runs in a page whose first key starts the page's
48 kHz context, and every buffer its script processor pulls from the engine's
mixer is kept; the same script run headless on the desktop wrote its output
to a file. The two must be equal sample for sample, bit for bit.

Usage: sound_page_test.py PAGE_FOLDER HEADLESS_OUTPUT"""
import os
import struct
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from devtools import Browser, DevToolsError, serve  # noqa: E402

BUFFERS, BUFFER_FRAMES = 48, 1024


def fail(message):
    print(f"sound_page_test: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail("usage: sound_page_test.py PAGE_FOLDER HEADLESS_OUTPUT")
    page, headless_file = sys.argv[1:]
    with open(headless_file, "rb") as f:
        headless = f.read()
    if len(headless) != BUFFERS * BUFFER_FRAMES * 2 * 4:
        fail(f"{headless_file} holds {len(headless)} bytes, not {BUFFERS} buffers")
    server = serve(page)
    url = f"http://127.0.0.1:{server.server_address[1]}/sound.html"
    browser = Browser(url, 400, 300)
    try:
        if not browser.wait_for("typeof Module !== 'undefined' && Module.brindleReady", 20):
            fail("the page's program did not start within 20 s")
        if browser.evaluate("Module.brindleAudioRunning"):
            fail("the page's sound ran before a gesture")
        # The gesture browsers ask for before a page may make sound.
        for kind in ("keyDown", "keyUp"):
            browser.key(kind, "a", "KeyA", 65, "a")
        if not browser.wait_for("document.body.dataset.state", 20):
            fail("the page did not play the script's buffers within 20 s")
        if browser.evaluate("document.body.dataset.state") != "done":
            fail(browser.evaluate("document.getElementById('status').textContent"))
        rate = browser.evaluate("Module.brindleAudioContext.sampleRate")
        if rate != 48000:
            fail(f"the page's context runs at {rate} Hz")
        # The buffers kept, one after another.
        captured = browser.bytes_of(
            f"(() => {{ const kept = Module.brindleAudioCapture.slice(0, {BUFFERS});"
            " const all = new Float32Array(kept.reduce((n, b) => n + b.length, 0));"
            " let at = 0; for (const b of kept) { all.set(b, at); at += b.length; }"
            " return all; })()")
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    if len(captured) != len(headless):
        fail(f"the page kept {len(captured)} bytes of sound, the desktop made {len(headless)}")
    samples = len(headless) // 4
    page_values = struct.unpack(f"<{samples}f", captured)
    desk_values = struct.unpack(f"<{samples}f", headless)
    loud = max(abs(v) for v in desk_values)
    if not loud > 0.05:
        fail(f"the script's output is near silence (loudest {loud})")
    if captured != headless:
        first = next(i for i in range(samples) if captured[4 * i:4 * i + 4] != headless[4 * i:4 * i + 4])
        differing = sum(1 for a, b in zip(page_values, desk_values) if a != b)
        fail(f"{differing} of {samples} samples differ; the first at frame {first // 2} "
             f"({'left' if first % 2 == 0 else 'right'}): page {page_values[first]!r}, "
             f"desktop {desk_values[first]!r}")
    print(f"sound_page_test: {samples // 2} frames pulled through Web Audio equal the desktop's "
          f"headless output bit for bit (loudest {loud:.3f})")


if __name__ == "__main__":
    main()
