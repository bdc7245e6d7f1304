"""Headless Chromium driven over --remote-debugging-pipe (the DevTools protocol as JSON, one
message per NUL-terminated line, commands on file descriptor 3 and answers on 4), and a static
server for the web build on a free 127.0.0.1 port. Python's standard library only.

    with Site("dist/web") as site, Chromium() as browser:
        page = browser.open(site.url("index.html?shots=1"))
        page.wait_for("document.title === 'tarnis: done'")
        result = page.evaluate("window.tarnisResult")

Chromium is started with a private profile folder and ended by its process id.
"""
import base64
import fcntl
import json
import os
import select
import shutil
import signal
import subprocess
import sys
import tempfile
import time

CHROMIUM = os.environ.get("CHROMIUM", "/usr/bin/chromium")
# WebGL 2 through Mesa's llvmpipe over EGL: the pixels the native build draws on the same Mesa.
GL_EGL = ["--use-angle=gl-egl", "--ignore-gpu-blocklist"]
SWIFTSHADER = ["--use-angle=swiftshader", "--enable-unsafe-swiftshader"]


# The same server as ./run web --serve.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "packaging", "web"))
from serve import StaticSite as Site  # noqa: E402


class ProtocolError(RuntimeError):
    pass


class Chromium:
    """One headless Chromium with a private profile; pages are its tabs."""

    def __init__(self, gl=GL_EGL, width=800, height=600):
        self.flags = list(gl)
        self.size = (width, height)

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="tarnis-chromium-")
        to_browser_r, self.to_browser = os.pipe()
        self.from_browser, from_browser_w = os.pipe()
        # The child's fds 3 and 4 are the pipe's ends (moved out of the way first, so neither
        # end is overwritten by the other's move).
        def child_fds():
            high_r = fcntl.fcntl(to_browser_r, fcntl.F_DUPFD, 10)
            high_w = fcntl.fcntl(from_browser_w, fcntl.F_DUPFD, 10)
            os.dup2(high_r, 3)
            os.dup2(high_w, 4)

        args = [CHROMIUM, "--headless=new", "--remote-debugging-pipe", "--user-data-dir=" + self.profile,
                "--no-first-run", "--no-default-browser-check", "--disable-extensions",
                "--disable-background-networking", "--disable-sync", "--mute-audio",
                "--autoplay-policy=user-gesture-required",
                "--window-size=%d,%d" % self.size] + self.flags
        # Chromium's sandbox refuses to run as root (a container's test run).
        if os.geteuid() == 0:
            args.append("--no-sandbox")
        args.append("about:blank")
        self.log = open(os.path.join(self.profile, "chromium.log"), "w+")
        self.process = subprocess.Popen(args, preexec_fn=child_fds, pass_fds=(3, 4),
                                        stdout=self.log, stderr=subprocess.STDOUT)
        os.close(to_browser_r)
        os.close(from_browser_w)
        self.next_id = 0
        self.buffer = b""
        self.events = []
        return self

    def __exit__(self, *exc):
        try:
            self.send("Browser.close", timeout=10)
        except Exception:
            pass
        try:
            self.process.wait(timeout=10)
        except subprocess.TimeoutExpired:
            self.process.send_signal(signal.SIGKILL)  # ours, by its id
            self.process.wait()
        os.close(self.to_browser)
        os.close(self.from_browser)
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def memory(self):
        """Kilobytes of memory the browser's page and GPU processes hold (their proportional set
        sizes, or resident sizes where the kernel gives no proportional one): what the pages cost."""
        children = {}
        for entry in os.listdir("/proc"):
            if entry.isdigit():
                try:
                    with open("/proc/%s/stat" % entry) as f:
                        parent = int(f.read().rsplit(")", 1)[1].split()[1])
                    children.setdefault(parent, []).append(int(entry))
                except (OSError, IndexError, ValueError):
                    pass
        total, todo = 0, list(children.get(self.process.pid, []))
        while todo:
            pid = todo.pop()
            todo += children.get(pid, [])
            try:
                with open("/proc/%d/cmdline" % pid, "rb") as f:
                    command = f.read()
                if b"--type=renderer" not in command and b"--type=gpu-process" not in command:
                    continue
                for name, key in (("smaps_rollup", "Pss:"), ("status", "VmRSS:")):
                    try:
                        with open("/proc/%d/%s" % (pid, name)) as f:
                            found = [int(line.split()[1]) for line in f if line.startswith(key)]
                    except OSError:
                        continue
                    if found:
                        total += found[0]
                        break
            except OSError:
                pass
        return total

    def chromium_log(self):
        self.log.seek(0)
        return self.log.read()[-4000:]

    # -- the protocol ------------------------------------------------------------------------

    def _read_message(self, deadline):
        while b"\0" not in self.buffer:
            if time.monotonic() > deadline:
                raise TimeoutError("Chromium did not answer in time")
            ready, _, _ = select.select([self.from_browser], [], [], 0.5)
            if ready:
                chunk = os.read(self.from_browser, 1 << 20)
                if not chunk:
                    raise ProtocolError("Chromium closed the pipe:\n" + self.chromium_log())
                self.buffer += chunk
            elif self.process.poll() is not None:
                raise ProtocolError("Chromium ended (%d):\n%s" % (self.process.returncode, self.chromium_log()))
        message, self.buffer = self.buffer.split(b"\0", 1)
        return json.loads(message)

    def send(self, method, params=None, session=None, timeout=60):
        self.next_id += 1
        message = {"id": self.next_id, "method": method, "params": params or {}}
        if session:
            message["sessionId"] = session
        os.write(self.to_browser, json.dumps(message).encode() + b"\0")
        deadline = time.monotonic() + timeout
        while True:
            answer = self._read_message(deadline)
            if answer.get("id") == self.next_id:
                if "error" in answer:
                    raise ProtocolError("%s: %s" % (method, answer["error"]))
                return answer.get("result", {})
            self.events.append(answer)

    def open(self, url):
        target = self.send("Target.createTarget", {"url": "about:blank"})["targetId"]
        session = self.send("Target.attachToTarget", {"targetId": target, "flatten": True})["sessionId"]
        page = Page(self, target, session)
        page.send("Page.enable")
        page.send("Runtime.enable")
        page.send("Log.enable")
        page.navigate(url)
        return page


class Page:
    def __init__(self, browser, target, session):
        self.browser = browser
        self.target = target
        self.session = session

    def send(self, method, params=None, timeout=60):
        return self.browser.send(method, params, session=self.session, timeout=timeout)

    def navigate(self, url):
        self.send("Page.navigate", {"url": url})

    def evaluate(self, expression, timeout=60):
        answer = self.send("Runtime.evaluate", {"expression": expression, "returnByValue": True,
                                                "awaitPromise": True}, timeout=timeout)
        if "exceptionDetails" in answer:
            raise ProtocolError("%s: %s" % (expression, answer["exceptionDetails"]))
        return answer["result"].get("value")

    def wait_for(self, expression, timeout=300, interval=0.2):
        """Until the expression is true; its last value otherwise, in the error."""
        deadline = time.monotonic() + timeout
        while True:
            # The page may be busy for long (a capture runs to its end at once), or between two
            # documents (a reload), which has no context to evaluate in for a moment.
            try:
                value = self.evaluate(expression, timeout=max(60, deadline - time.monotonic()))
            except ProtocolError as e:
                if "context" not in str(e).lower() or time.monotonic() > deadline:
                    raise
                value = None
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("still false after %ds: %s" % (timeout, expression))
            time.sleep(interval)

    def problems(self):
        """What went wrong in the page so far: uncaught exceptions, and errors on its console or in
        its log (a failed load among them)."""
        found = []
        for e in self.browser.events:
            if e.get("sessionId") != self.session:
                continue
            method, params = e.get("method"), e.get("params", {})
            if method == "Runtime.exceptionThrown":
                details = params["exceptionDetails"]
                found.append("uncaught: " + details.get("exception", {}).get("description", details.get("text", "")))
            elif method == "Runtime.consoleAPICalled" and params.get("type") == "error":
                found.append("console: " + " ".join(str(a.get("value", a.get("description", ""))) for a in params["args"]))
            elif method == "Log.entryAdded" and params["entry"].get("level") == "error":
                entry = params["entry"]
                found.append("log: %s %s" % (entry.get("text", ""), entry.get("url", "")))
        return found

    def console(self):
        """What the page wrote to its console so far."""
        lines = []
        for e in self.browser.events:
            if e.get("sessionId") == self.session and e.get("method") == "Runtime.consoleAPICalled":
                lines.append(" ".join(str(a.get("value", "")) for a in e["params"]["args"]))
        return lines

    # -- trusted input -----------------------------------------------------------------------

    def click(self, x, y):
        for kind in ("mousePressed", "mouseReleased"):
            self.send("Input.dispatchMouseEvent", {"type": kind, "x": x, "y": y, "button": "left",
                                                   "clickCount": 1})

    def key(self, key, code=None, key_code=0, text=None):
        down = {"type": "keyDown", "key": key, "code": code or key, "windowsVirtualKeyCode": key_code}
        if text:
            down["text"] = text
        self.send("Input.dispatchKeyEvent", down)
        self.send("Input.dispatchKeyEvent", {"type": "keyUp", "key": key, "code": code or key,
                                             "windowsVirtualKeyCode": key_code})

    def tap(self, x, y):
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x, "y": y}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def swipe(self, x0, y0, x1, y1, steps=5):
        """One finger from (x0, y0) to (x1, y1), lifted there."""
        self.send("Input.dispatchTouchEvent", {"type": "touchStart", "touchPoints": [{"x": x0, "y": y0}]})
        for i in range(1, steps + 1):
            self.send("Input.dispatchTouchEvent", {"type": "touchMove", "touchPoints": [
                {"x": x0 + (x1 - x0) * i / steps, "y": y0 + (y1 - y0) * i / steps}]})
        self.send("Input.dispatchTouchEvent", {"type": "touchEnd", "touchPoints": []})

    def screenshot(self, path):
        data = self.send("Page.captureScreenshot", {"format": "png"})["data"]
        with open(path, "wb") as f:
            f.write(base64.b64decode(data))
