"""A headless Chromium driven through its DevTools protocol, with nothing but
the Python standard library: the browser is started on a page, and commands
go over the page's WebSocket one at a time."""
import base64
import functools
import http.server
import json
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request


class DevToolsError(Exception):
    pass


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".js": "text/javascript"}

    def __init__(self, *args, files=None, **kwargs):
        self.files = files or {}
        super().__init__(*args, **kwargs)

    def translate_path(self, path):
        name = path.split("?", 1)[0].lstrip("/")
        return self.files.get(name) or super().translate_path(path)

    def log_message(self, *args):
        pass


def serve(folder, files=None):
    """Serves `folder` on 127.0.0.1 at a free port from a thread of its own;
    `files` maps further names in it to files elsewhere."""
    handler = functools.partial(QuietHandler, directory=folder, files=files)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class WebSocket:
    """The client side of RFC 6455, text messages only, enough for DevTools."""

    def __init__(self, url, timeout):
        rest = url[len("ws://"):]
        host_port, path = rest.split("/", 1)
        host, port = host_port.split(":")
        self.sock = socket.create_connection((host, int(port)), timeout=timeout)
        key = base64.b64encode(os.urandom(16)).decode()
        request = (f"GET /{path} HTTP/1.1\r\nHost: {host_port}\r\nUpgrade: websocket\r\n"
                   f"Connection: Upgrade\r\nSec-WebSocket-Key: {key}\r\n"
                   "Sec-WebSocket-Version: 13\r\n\r\n")
        self.sock.sendall(request.encode())
        head = b""
        while b"\r\n\r\n" not in head:
            chunk = self.sock.recv(1)
            if not chunk:
                raise DevToolsError("the browser closed the connection during the handshake")
            head += chunk
        if b" 101 " not in head.split(b"\r\n", 1)[0]:
            raise DevToolsError("the browser refused the WebSocket: " + head.decode(errors="replace"))

    def _exact(self, count):
        data = b""
        while len(data) < count:
            chunk = self.sock.recv(count - len(data))
            if not chunk:
                raise DevToolsError("the browser closed the connection")
            data += chunk
        return data

    def send(self, text):
        payload = text.encode()
        header = bytearray([0x81])
        if len(payload) < 126:
            header.append(0x80 | len(payload))
        elif len(payload) < 65536:
            header.append(0x80 | 126)
            header += struct.pack(">H", len(payload))
        else:
            header.append(0x80 | 127)
            header += struct.pack(">Q", len(payload))
        mask = os.urandom(4)
        masked = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
        self.sock.sendall(bytes(header) + mask + masked)

    def receive(self):
        message = b""
        while True:
            first, second = self._exact(2)
            length = second & 0x7F
            if length == 126:
                length = struct.unpack(">H", self._exact(2))[0]
            elif length == 127:
                length = struct.unpack(">Q", self._exact(8))[0]
            mask = self._exact(4) if second & 0x80 else None
            payload = self._exact(length)
            if mask:
                payload = bytes(b ^ mask[i % 4] for i, b in enumerate(payload))
            opcode = first & 0x0F
            if opcode == 0x8:
                raise DevToolsError("the browser closed the WebSocket")
            if opcode in (0x9, 0xA):
                continue  # ping and pong carry nothing for us
            message += payload
            if first & 0x80:
                return message.decode()


class Browser:
    """Headless Chromium showing `url`; close() ends it and removes its profile."""

    def __init__(self, url, width, height, timeout=30.0):
        chromium = shutil.which("chromium") or "/usr/bin/chromium"
        self.profile = tempfile.mkdtemp(prefix="brindle-chromium-")
        args = [chromium, "--headless=new", "--remote-debugging-port=0",
                f"--user-data-dir={self.profile}", "--no-first-run", "--no-default-browser-check",
                "--disable-gpu", "--force-color-profile=srgb", "--force-device-scale-factor=1",
                f"--window-size={width},{height}", "--mute-audio"]
        # Chromium's sandbox refuses to start as root; anyone else keeps it.
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append(url)
        # Its own process group: /usr/bin/chromium is a script that starts the
        # browser and its helpers, all of which close() ends together.
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                        start_new_session=True)
        self.timeout = timeout
        self.next_id = 0
        port = self._debugging_port()
        page = self._page_target(port, url)
        self.socket = WebSocket(page["webSocketDebuggerUrl"], timeout)

    def _debugging_port(self):
        marker = os.path.join(self.profile, "DevToolsActivePort")
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            if self.process.poll() is not None:
                raise DevToolsError("chromium ended at start-up")
            try:
                with open(marker) as f:
                    return int(f.readline())
            except (OSError, ValueError):
                time.sleep(0.05)
        raise DevToolsError("chromium did not open its debugging port")

    def _page_target(self, port, url):
        deadline = time.monotonic() + self.timeout
        while time.monotonic() < deadline:
            with urllib.request.urlopen(f"http://127.0.0.1:{port}/json/list") as reply:
                targets = json.load(reply)
            pages = [t for t in targets if t.get("type") == "page"]
            if pages:
                return pages[0]
            time.sleep(0.05)
        raise DevToolsError("chromium opened no page")

    def command(self, method, **params):
        self.next_id += 1
        self.socket.send(json.dumps({"id": self.next_id, "method": method, "params": params}))
        while True:
            reply = json.loads(self.socket.receive())
            if reply.get("id") != self.next_id:
                continue  # an event we did not ask for
            if "error" in reply:
                raise DevToolsError(f"{method}: {reply['error']}")
            return reply.get("result", {})

    def evaluate(self, expression):
        result = self.command("Runtime.evaluate", expression=expression, returnByValue=True)
        if "exceptionDetails" in result:
            raise DevToolsError(f"{expression}: {result['exceptionDetails']}")
        return result["result"].get("value")

    def wait_for(self, expression, seconds):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if self.evaluate(expression):
                return True
            time.sleep(0.05)
        return False

    def bytes_of(self, expression):
        """The bytes of `expression`, which yields a typed array in the page."""
        return base64.b64decode(self.evaluate(
            f"(() => {{ const a = {expression};"
            " const d = new Uint8Array(a.buffer, a.byteOffset, a.byteLength);"
            " let s = ''; for (let i = 0; i < d.length; i += 8192)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            " return btoa(s); })()"))

    def set_viewport(self, width, height):
        """Resizes the page's viewport to `width` x `height` CSS pixels, one
        device pixel each, as a resized browser window would."""
        self.command("Emulation.setDeviceMetricsOverride", width=width, height=height,
                     deviceScaleFactor=1, mobile=False)

    def canvas_rows(self):
        """The page's canvas as rows of RGBA bytes, read back from the page
        through its presenter (a 2D or a WebGL context)."""
        size = self.evaluate("[Module.canvas.width, Module.canvas.height]")
        data = base64.b64decode(self.evaluate(
            "(() => { const d = Module.brindleCanvasPixels();"
            " let s = ''; for (let i = 0; i < d.length; i += 8192)"
            " s += String.fromCharCode.apply(null, d.subarray(i, i + 8192));"
            " return btoa(s); })()"))
        stride = size[0] * 4
        return [data[y * stride:(y + 1) * stride] for y in range(size[1])]

    def mouse(self, kind, x, y, button="none"):
        self.command("Input.dispatchMouseEvent", type=kind, x=x, y=y, button=button,
                     buttons=1 if kind != "mouseReleased" and button == "left" else 0,
                     clickCount=1 if kind != "mouseMoved" else 0)

    def key(self, kind, key, code, virtual, text=""):
        """A key event of `kind` (keyDown, keyUp) as the keyboard sends it:
        the DOM key and code, the Windows virtual key code, the text typed."""
        params = dict(type=kind, key=key, code=code, windowsVirtualKeyCode=virtual,
                      nativeVirtualKeyCode=virtual)
        if kind == "keyDown" and text:
            params["text"] = text
        self.command("Input.dispatchKeyEvent", **params)

    def screenshot(self):
        data = self.command("Page.captureScreenshot", format="png")["data"]
        return base64.b64decode(data)

    def close(self):
        try:
            os.killpg(self.process.pid, signal.SIGTERM)
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        except ProcessLookupError:
            pass
        shutil.rmtree(self.profile, ignore_errors=True)
