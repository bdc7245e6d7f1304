"""WebKitGTK driven by WebKitWebDriver (Debian's webkit2gtk-driver: the W3C WebDriver protocol,
JSON over HTTP on a local port), its MiniBrowser on a private Xvfb screen. Python's standard
library only.

    with Site("dist/web") as site, WebKit() as browser:
        browser.navigate(site.url("index.html?shots=1"))
        browser.wait_for("document.title === 'tarnis: done'")
        result = browser.evaluate("window.tarnisResult")

The same page interface as firefox.Firefox (navigate, evaluate, wait_for, click, key,
screenshot_png), so the tests' helpers take either. Xvfb, the driver and the browser it starts
are ended by the driver's session and by their process ids.
"""
import base64
import json
import os
import shutil
import socket
import subprocess
import tempfile
import time
import urllib.error
import urllib.request

from chromium import ProtocolError, Site  # noqa: F401 (Site: the one static server)
from firefox import KEYS, XVFB, _alive, _end, log_tail, start_xvfb, stop_xvfb  # noqa: F401 (XVFB: what a test needs)

DRIVER = os.environ.get("WEBKIT_DRIVER", "/usr/bin/WebKitWebDriver")
# The WebKitGTK library's own small browser, the one the driver automates.
MINIBROWSER = os.environ.get("WEBKIT_BROWSER", "/usr/lib/x86_64-linux-gnu/webkit2gtk-4.1/MiniBrowser")


def _free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class WebKit:
    """One MiniBrowser in one WebDriver session, on a private Xvfb screen."""

    def __init__(self, width=800, height=600):
        self.size = (width, height)

    def __enter__(self):
        self.home = tempfile.mkdtemp(prefix="tarnis-webkit-")
        self.xvfb = self.xvfb_log = self.driver = self.session = None
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        self.xvfb, self.xvfb_log, number = start_xvfb(self.home)
        # The browser's caches and storage in a folder of its own, away from the user's.
        environment = dict(os.environ, DISPLAY=":" + number, HOME=self.home,
                           XDG_CACHE_HOME=os.path.join(self.home, "cache"),
                           XDG_DATA_HOME=os.path.join(self.home, "data"),
                           XDG_CONFIG_HOME=os.path.join(self.home, "config"))
        environment.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(self.home, "webkit.log"), "w+")
        # The driver takes the port it is given: a free one, asked for again if another program
        # took it meanwhile.
        for _ in range(5):
            self.port = _free_port()
            self.driver = subprocess.Popen([DRIVER, "--port=%d" % self.port], env=environment,
                                           stdout=self.log, stderr=subprocess.STDOUT)
            if self._listening():
                break
            _end(self.driver)
        else:
            raise ProtocolError("WebKitWebDriver did not start:\n" + log_tail(self.log))
        capabilities = {"browserName": "MiniBrowser",
                        "webkitgtk:browserOptions": {"binary": MINIBROWSER,
                                                     "args": ["--automation", "--enable-webaudio=true",
                                                              "--enable-webgl=true"]}}
        answer = self._request("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}}, timeout=180)
        self.session = answer["sessionId"]
        self.send("POST", "/timeouts", {"script": 600000, "pageLoad": 300000})
        self.send("POST", "/window/rect", {"width": self.size[0], "height": self.size[1]})

    def _listening(self, seconds=30):
        deadline = time.monotonic() + seconds
        while time.monotonic() < deadline:
            if not _alive(self.driver):
                return False
            try:
                with socket.create_connection(("127.0.0.1", self.port), timeout=1):
                    return True
            except OSError:
                time.sleep(0.1)
        return False

    def __exit__(self, *exc):
        if self.session:
            try:
                self._request("DELETE", "/session/" + self.session, timeout=30)
            except Exception:
                pass
        if self.driver:
            _end(self.driver)
            self.log.close()
        stop_xvfb(self.xvfb, self.xvfb_log)
        shutil.rmtree(self.home, ignore_errors=True)

    def webkit_log(self):
        return log_tail(self.log)

    # -- the protocol ------------------------------------------------------------------------

    def _request(self, method, path, body=None, timeout=120):
        data = json.dumps(body).encode() if body is not None else None
        request = urllib.request.Request("http://127.0.0.1:%d%s" % (self.port, path), data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=timeout) as answer:
                return json.loads(answer.read())["value"]
        except urllib.error.HTTPError as e:
            try:
                error = json.loads(e.read())["value"]
            except ValueError:
                error = {"error": str(e.code), "message": ""}
            raise ProtocolError("%s %s: %s: %s" % (method, path, error.get("error"), error.get("message")))
        except (socket.timeout, TimeoutError):
            raise TimeoutError("WebKit did not answer %s %s in time:\n%s" % (method, path, self.webkit_log()))

    def send(self, method, path, body=None, timeout=120):
        """A command of the session (path below /session/ID)."""
        return self._request(method, "/session/%s%s" % (self.session, path), body, timeout)

    # -- the page ----------------------------------------------------------------------------

    def navigate(self, url):
        self.send("POST", "/url", {"url": url}, timeout=330)

    def evaluate(self, expression, timeout=120):
        """The expression's value (a promise's, once it settles)."""
        value = self.send("POST", "/execute/async", {
            "script": "const done = arguments[arguments.length - 1];"
                      "Promise.resolve(%s).then(done, e => done({__error: String(e)}));" % expression,
            "args": []}, timeout=timeout)
        if isinstance(value, dict) and "__error" in value:
            raise ProtocolError("%s: %s" % (expression, value["__error"]))
        return value

    def wait_for(self, expression, timeout=300, interval=0.2):
        """Until the expression is true; a time-out otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            value = self.evaluate(expression, timeout=max(120, deadline - time.monotonic()))
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("still false after %ds: %s" % (timeout, expression))
            time.sleep(interval)

    # -- trusted input: the browser's own events, as a user's --------------------------------

    def _actions(self, *sources):
        self.send("POST", "/actions", {"actions": list(sources)})
        self.send("DELETE", "/actions")

    def click(self, x, y):
        self._actions({"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"},
                       "actions": [{"type": "pointerMove", "x": int(round(x)), "y": int(round(y)),
                                    "origin": "viewport", "duration": 0},
                                   {"type": "pointerDown", "button": 0},
                                   {"type": "pointerUp", "button": 0}]})

    def key(self, key):
        """A key by its DOM name (' ', 'Escape', 'ArrowRight', ...)."""
        value = KEYS.get(key, key)
        self._actions({"type": "key", "id": "keyboard",
                       "actions": [{"type": "keyDown", "value": value}, {"type": "keyUp", "value": value}]})

    def screenshot_png(self):
        """The page's viewport as the browser shows it, as PNG bytes."""
        return base64.b64decode(self.send("GET", "/screenshot"))
