"""A page opened in headless Chromium with its main thread (where the page's
scripts and WebAssembly run) alone on one processor core, and the browser's
other threads and processes (compositor, compiler and I/O threads, the
browser and GPU processes) on the other cores this process may use."""
import contextlib
import os
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tests", "web"))
from devtools import Browser, serve  # noqa: E402


def renderer_main_threads(session):
    """The main threads of the browser's page processes (session `session`):
    each page process's first thread."""
    threads = []
    for pid in filter(str.isdigit, os.listdir("/proc")):
        try:
            if os.getsid(int(pid)) != session:
                continue
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                command = f.read()
        except OSError:
            continue
        if b"--type=renderer" in command and b"--top-chrome-webui" not in command:
            threads.append(int(pid))
    return threads


def cpu_seconds(thread):
    """The processor time thread `thread` (a page process's main thread) used."""
    try:
        with open(f"/proc/{thread}/task/{thread}/stat") as f:
            fields = f.read().rsplit(")", 1)[1].split()
    except OSError:
        return 0.0
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


@contextlib.contextmanager
def pinned_page(folder, files, path, core):
    """Serves `folder` (with `files` mapped in, as devtools.serve) and yields
    a Browser showing `path` there. The browser starts on the other cores on
    an empty page of the same address, its page processes' main threads are
    moved to `core`, and only then is `path` opened, in the same process:
    when the page is done, no page process started later may have worked
    for more than a fifth of the time (the browser keeps a spare one)."""
    original = os.sched_getaffinity(0)
    os.sched_setaffinity(0, original - {core} or {core})
    with tempfile.NamedTemporaryFile("w", suffix=".html", delete=False) as idle:
        idle.write("<!doctype html><title>idle</title>")
    server = serve(folder, {**files, "idle.html": idle.name})
    base = f"http://127.0.0.1:{server.server_address[1]}"
    browser = Browser(f"{base}/idle.html", 800, 600)
    try:
        if not browser.wait_for("document.readyState === 'complete'", 30):
            raise SystemExit("the idle page did not load")
        pinned = renderer_main_threads(browser.process.pid)
        if not pinned:
            raise SystemExit("found no page process of the browser")
        for tid in pinned:
            os.sched_setaffinity(tid, {core})
        started = time.monotonic()
        browser.command("Page.navigate", url=f"{base}/{path}")
        yield browser
        elapsed = time.monotonic() - started
        for thread in set(renderer_main_threads(browser.process.pid)) - set(pinned):
            if cpu_seconds(thread) > elapsed / 5:
                raise SystemExit("the page ran in a page process opened after the pinning")
    finally:
        browser.close()
        server.shutdown()
        os.unlink(idle.name)
        os.sched_setaffinity(0, original)
