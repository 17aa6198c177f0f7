"""A recording of the demo made headless on the desktop, replayed in a browser
page: the page reports every frame's screen hash equal to the recorded one.

Usage: demo_replay_test.py PAGE_FOLDER RECORDING"""
import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Browser, DevToolsError, serve  # noqa: E402


def fail(message):
    print(f"demo_replay_test: {message}", file=sys.stderr)
    sys.exit(1)


def main():
    if len(sys.argv) != 3:
        fail("usage: demo_replay_test.py PAGE_FOLDER RECORDING")
    page, recording = sys.argv[1:]
    server = serve(page, {"session.rec": os.path.abspath(recording)})
    browser = Browser(f"http://127.0.0.1:{server.server_address[1]}/replay.html", 800, 600)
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
    print(f"demo_replay_test: the page says: {status}")


if __name__ == "__main__":
    main()
