"""Serving the browser build and driving Debian's headless chromium over its DevTools protocol,
for the phone end-to-end test and the browser bench. Both start and stop everything they use."""
import base64
import contextlib
import functools
import http.server
import json
import os
import shutil
import socket
import struct
import subprocess
import tempfile
import threading
import time
import urllib.request
import zlib


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class _QuietHandler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json",
                      ".js": "text/javascript"}

    # The build writes NAME.br and NAME.gz beside each file of the game; the entry files' names
    # never change, so a browser asks again each time whether its copy is still this build's.
    def send_head(self):
        path = self.translate_path(self.path)
        accepted = [e.split(";")[0].strip() for e in self.headers.get("Accept-Encoding", "").split(",")]
        if os.path.isfile(path):
            for encoding, suffix in (("br", ".br"), ("gzip", ".gz")):
                if encoding in accepted and os.path.isfile(path + suffix):
                    f = open(path + suffix, "rb")
                    self.send_response(200)
                    self.send_header("Content-Type", self.guess_type(path))
                    self.send_header("Content-Encoding", encoding)
                    self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
                    self.send_header("Vary", "Accept-Encoding")
                    self.send_header("Cache-Control", "no-cache")
                    self.end_headers()
                    return f
        return super().send_head()

    def end_headers(self):
        if not any(h.lower().startswith(b"cache-control") for h in getattr(self, "_headers_buffer", [])):
            self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, *args):
        pass


@contextlib.contextmanager
def serve(folder, port=None, host="127.0.0.1"):
    """Serves folder over HTTP; yields the page's address."""
    handler = functools.partial(_QuietHandler, directory=str(folder))
    server = http.server.ThreadingHTTPServer((host, port or free_port()), handler)
    thread = threading.Thread(target=server.serve_forever, daemon=True)
    thread.start()
    try:
        yield f"http://127.0.0.1:{server.server_address[1]}/"
    finally:
        server.shutdown()
        server.server_close()


class _ChosenAnswerHandler(_QuietHandler):
    """Serves the folder, or answers every request as the server's `answer` says: "503" a server
    error, "portal" a Wi-Fi sign-in page (200, text/html), "stall" no answer until the server stops."""

    def do_GET(self):
        answer = self.server.answer
        if answer == "503":
            self.send_error(503, "Service Unavailable")
        elif answer == "portal":
            body = b"<!doctype html><title>Sign in</title><h1>Sign in to the Wi-Fi</h1>"
            self.send_response(200)
            self.send_header("Content-Type", "text/html")
            self.send_header("Content-Length", str(len(body)))
            self.end_headers()
            self.wfile.write(body)
        elif answer == "stall":
            self.server.stopping.wait()
            self.close_connection = True
        else:
            super().do_GET()


class Site:
    """Serves a folder on one port and can be told how to answer, stopped and started again, as a
    real server and network can be; the page's worker sees exactly what its requests meet."""

    def __init__(self, folder):
        self.folder = str(folder)
        self.port = free_port()
        self.url = f"http://127.0.0.1:{self.port}/"
        self.answer = None
        self._server = None
        self.start()

    def start(self):
        handler = functools.partial(_ChosenAnswerHandler, directory=self.folder)
        self._server = http.server.ThreadingHTTPServer(("127.0.0.1", self.port), handler)
        self._server.daemon_threads = True
        self._server.answer = self.answer
        self._server.stopping = threading.Event()
        threading.Thread(target=self._server.serve_forever, daemon=True).start()

    def set_answer(self, answer):
        self.answer = answer
        if self._server:
            self._server.answer = answer

    def stop(self):
        if self._server:
            self._server.stopping.set()
            self._server.shutdown()
            self._server.server_close()
            self._server = None

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.stop()


def chromium_path():
    found = os.environ.get("DIRTLINE_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not found:
        raise RuntimeError("no chromium on PATH (tools/setup-web.sh installs Debian's); DIRTLINE_CHROMIUM names another")
    return found


class Browser:
    """A headless chromium with software GL (SwiftShader unless told) and an empty profile of its
    own, until close()."""

    def __init__(self, profile=None, gl=("--use-angle=swiftshader", "--enable-unsafe-swiftshader")):
        self.port = free_port()
        self._own_profile = profile is None
        self.profile = profile or tempfile.mkdtemp(prefix="dirtline-chromium-")
        args = [chromium_path(), "--headless=new", f"--remote-debugging-port={self.port}",
                "--remote-allow-origins=*", f"--user-data-dir={self.profile}", *gl, "--ignore-gpu-blocklist",
                # The machine's network is closed: no background traffic, no first-run work.
                "--disable-background-networking", "--disable-component-update", "--disable-sync",
                "--disable-quic", "--no-first-run", "--no-default-browser-check",
                "--autoplay-policy=user-gesture-required", "about:blank"]
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.insert(1, "--no-sandbox")  # chromium refuses to start as root without it
        self.process = subprocess.Popen(args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        deadline = time.time() + 30
        while True:
            try:
                with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=2) as r:
                    pages = [t for t in json.load(r) if t["type"] == "page"]
                if pages:
                    self.page = Page(pages[0]["webSocketDebuggerUrl"])
                    return
            except OSError:
                pass
            if self.process.poll() is not None or time.time() > deadline:
                self.close()
                raise RuntimeError("chromium did not start")
            time.sleep(0.2)

    def open_page(self, url):
        """A second tab of this browser, at url."""
        target = self.page.send("Target.createTarget", url=url)["targetId"]
        with urllib.request.urlopen(f"http://127.0.0.1:{self.port}/json/list", timeout=5) as r:
            found = [t for t in json.load(r) if t["id"] == target]
        page = Page(found[0]["webSocketDebuggerUrl"])
        page.target = target
        return page

    def close(self):
        if getattr(self, "page", None):
            self.page.close()
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(10)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        if self._own_profile:
            shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()


class Page:
    """One tab: commands, the console's lines, touches and screenshots."""

    def __init__(self, url):
        import websocket  # Debian's python3-websocket; serving alone does without it
        self._timeout_error = websocket.WebSocketTimeoutException
        self._ws = websocket.create_connection(url, timeout=60, suppress_origin=True)
        self._next = 0
        self.console = []
        self.send("Runtime.enable")
        self.send("Page.enable")

    def close(self):
        with contextlib.suppress(Exception):
            self._ws.close()

    def _take(self, message):
        if message.get("method") == "Runtime.consoleAPICalled":
            parts = [a.get("value", a.get("description", "")) for a in message["params"]["args"]]
            self.console.append(" ".join(str(p) for p in parts))
        elif message.get("method") == "Runtime.exceptionThrown":
            self.console.append("exception: " + json.dumps(message["params"]["exceptionDetails"])[:500])

    def send(self, method, **params):
        self._next += 1
        ident = self._next
        self._ws.send(json.dumps({"id": ident, "method": method, "params": params}))
        while True:
            message = json.loads(self._ws.recv())
            if message.get("id") == ident:
                if "error" in message:
                    raise RuntimeError(f"{method}: {message['error']}")
                return message.get("result", {})
            self._take(message)

    def pump(self, seconds):
        """Lets the page run for a while, collecting console lines."""
        end = time.time() + seconds
        while time.time() < end:
            self._ws.settimeout(max(0.01, end - time.time()))
            try:
                self._take(json.loads(self._ws.recv()))
            except self._timeout_error:
                pass
        self._ws.settimeout(60)

    def evaluate(self, expression):
        result = self.send("Runtime.evaluate", expression=expression, returnByValue=True, awaitPromise=True)
        if "exceptionDetails" in result:
            raise RuntimeError(f"{expression}: {result['exceptionDetails'].get('text')}"
                               f" {result['exceptionDetails'].get('exception', {}).get('description', '')}")
        return result["result"].get("value")

    def wait_for(self, expression, timeout, what):
        end = time.time() + timeout
        while time.time() < end:
            with contextlib.suppress(RuntimeError):
                value = self.evaluate(expression)
                if value:
                    return value
            self.pump(0.25)
        raise AssertionError(f"waited {timeout} s in vain for {what}; console:\n" + "\n".join(self.console[-30:]))

    def phone(self, width, height, ratio):
        self.send("Emulation.setDeviceMetricsOverride", width=width, height=height, deviceScaleFactor=ratio,
                  mobile=True, screenOrientation={"type": "landscapePrimary" if width > height else "portraitPrimary",
                                                  "angle": 90 if width > height else 0})
        self.send("Emulation.setTouchEmulationEnabled", enabled=True, maxTouchPoints=5)

    def touch(self, kind, points):
        """kind: touchStart, touchMove or touchEnd; points: {id: (x, y)} held after the event."""
        touch_points = [{"x": x, "y": y, "id": i, "radiusX": 4, "radiusY": 4, "force": 1}
                        for i, (x, y) in points.items()]
        self.send("Input.dispatchTouchEvent", type=kind, touchPoints=touch_points)

    def tap(self, x, y):
        self.touch("touchStart", {0: (x, y)})
        self.pump(0.15)
        self.touch("touchEnd", {})

    def screenshot(self, path):
        data = base64.b64decode(self.send("Page.captureScreenshot", format="png")["data"])
        with open(path, "wb") as f:
            f.write(data)
        return data


def png_pixels(data):
    """Width, height and rows of (r, g, b) of an 8-bit RGB or RGBA PNG."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    at, chunks, header = 8, [], None
    while at < len(data):
        length, kind = struct.unpack(">I4s", data[at:at + 8])
        body = data[at + 8:at + 8 + length]
        if kind == b"IHDR":
            header = struct.unpack(">IIBBBBB", body)
        elif kind == b"IDAT":
            chunks.append(body)
        at += 12 + length
    width, height, depth, colour, _, _, interlace = header
    assert depth == 8 and colour in (2, 6) and interlace == 0, "unexpected PNG layout"
    step = 3 if colour == 2 else 4
    raw = zlib.decompress(b"".join(chunks))
    stride = width * step
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for i in range(stride):
            left = line[i - step] if i >= step else 0
            up, corner = previous[i], previous[i - step] if i >= step else 0
            if kind == 1:
                line[i] = (line[i] + left) & 255
            elif kind == 2:
                line[i] = (line[i] + up) & 255
            elif kind == 3:
                line[i] = (line[i] + (left + up) // 2) & 255
            elif kind == 4:
                p = left + up - corner
                pa, pb, pc = abs(p - left), abs(p - up), abs(p - corner)
                line[i] = (line[i] + (left if pa <= pb and pa <= pc else up if pb <= pc else corner)) & 255
        rows.append([tuple(line[x * step:x * step + 3]) for x in range(width)])
        previous = line
    return width, height, rows
