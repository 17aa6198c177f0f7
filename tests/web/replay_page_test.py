"""A recording of a game made headless on the desktop, replayed in a browser
page (replay.html, or the page named): the page reports every frame's screen
hash equal to the recorded one.

Usage: replay_page_test.py PAGE_FOLDER RECORDING [PAGE]"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError, serve  # noqa: E402


def fail(message):
    print(f"replay_page_test: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) not in (3, 4):
        fail("usage: replay_page_test.py PAGE_FOLDER RECORDING [PAGE]")
    page, recording = sys.argv[1:3]
    name = sys.argv[3] if len(sys.argv) == 4 else "replay.html"
    server = serve(page, {"session.rec": os.path.abspath(recording)})
    browser = Browser(f"http://127.0.0.1:{server.server_address[1]}/{name}", 800, 600)
    try:
        if not browser.wait_for("document.body && document.body.dataset.state", 60):
            fail("the page reported no outcome within 60 s")
        state = browser.evaluate("document.body.dataset.state")
        status = browser.evaluate("document.getElementById('status').textContent")
    except DevToolsError as error:
        fail(str(error))
    finally:
        browser.close()
        server.shutdown()
    if state != "passed" or "every screen hash equal" not in status:
        fail(f"the page says: {status}")
    print(f"replay_page_test: the page says: {status}")


if __name__ == "__main__":
    main()
