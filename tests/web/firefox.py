"""Firefox driven over Marionette (its own remote protocol: JSON messages, each after its length
in decimal and a colon, on a TCP port), on a private Xvfb screen (Firefox's WebGL needs a display:
it has none headless), with a private profile. Python's standard library only.

    with Site("dist/web") as site, Firefox() as browser:
        browser.navigate(site.url("index.html?shots=1"))
        browser.wait_for("document.title === 'tarnis: done'")
        result = browser.evaluate("window.tarnisResult")

Marionette takes a free port (marionette.port 0) and names it in the profile, so tests run side
by side. Xvfb and Firefox are ended by their process ids.
"""
import base64
import json
import os
import select
import shutil
import signal
import socket
import subprocess
import tempfile
import time

from chromium import ProtocolError, Site  # noqa: F401 (Site: the one static server)

FIREFOX = os.environ.get("FIREFOX", "/usr/bin/firefox-esr")
XVFB = "/usr/bin/Xvfb"

# A quiet profile: no first-run pages, updates, telemetry or other traffic; no crash-resume.
PREFERENCES = {
    "marionette.port": 0,
    "browser.shell.checkDefaultBrowser": False,
    "browser.startup.homepage_override.mstone": "ignore",
    "browser.startup.page": 0,
    "browser.aboutwelcome.enabled": False,
    "browser.sessionstore.resume_from_crash": False,
    "browser.tabs.warnOnClose": False,
    "app.update.disabledForTesting": True,
    "app.normandy.enabled": False,
    "datareporting.policy.dataSubmissionEnabled": False,
    "datareporting.healthreport.uploadEnabled": False,
    "toolkit.telemetry.reportingpolicy.firstRun": False,
    "toolkit.startup.max_resumed_crashes": -1,
    "extensions.update.enabled": False,
    "extensions.getAddons.cache.enabled": False,
    "browser.safebrowsing.malware.enabled": False,
    "browser.safebrowsing.phishing.enabled": False,
    "browser.safebrowsing.downloads.enabled": False,
    "network.captive-portal-service.enabled": False,
    "network.connectivity-service.enabled": False,
    "browser.newtabpage.enabled": False,
    "browser.region.update.enabled": False,
    "media.gmp-manager.updateEnabled": False,
    # Firefox's own stand-in for a sound card, playing in real time to nowhere: Web Audio runs as
    # on a machine with one (without a device its contexts never start), and the autoplay policy
    # is the browser's as shipped, so only a user's gesture starts it.
    "media.cubeb.force_mock_context": True,
}

KEYS = {"Escape": "\ue00c", "Enter": "\ue007", "ArrowRight": "\ue014", "ArrowLeft": "\ue012", " ": " "}


def _user_js(preferences):
    return "".join("user_pref(%s, %s);\n" % (json.dumps(k), json.dumps(v)) for k, v in preferences.items())


def _alive(process):
    return process.poll() is None


def _end(process, seconds=30):
    """Ends a process this driver started, by its id: SIGTERM, SIGKILL if that is not enough."""
    if _alive(process):
        process.send_signal(signal.SIGTERM)
        try:
            process.wait(timeout=seconds)
        except subprocess.TimeoutExpired:
            process.send_signal(signal.SIGKILL)
            process.wait()


def log_tail(log):
    """The last 4000 characters of a log file this driver writes to."""
    log.seek(0)
    return log.read()[-4000:]


def start_xvfb(folder):
    """(process, log, display number) of a private Xvfb screen, its log in folder."""
    # -displayfd: Xvfb takes a display number no other server holds and says which once it
    # takes connections. -noreset: no reset when a last client leaves.
    read_end, write_end = os.pipe()
    log = open(os.path.join(folder, "xvfb.log"), "w+")
    xvfb = subprocess.Popen([XVFB, "-displayfd", str(write_end), "-screen", "0", "1280x1024x24",
                             "-nolisten", "tcp", "-noreset"], pass_fds=(write_end,),
                            stdout=log, stderr=subprocess.STDOUT)
    os.close(write_end)
    with os.fdopen(read_end) as display:
        ready, _, _ = select.select([display], [], [], 120)
        number = display.readline().strip() if ready else ""
    if not number:
        _end(xvfb)
        raise ProtocolError("Xvfb did not start:\n" + log_tail(log))
    return xvfb, log, number


def stop_xvfb(xvfb, log):
    """Ends the Xvfb start_xvfb started, and closes its log."""
    if xvfb:
        _end(xvfb)
        log.close()


class Firefox:
    """One Firefox with a private profile, on a private Xvfb screen, in one Marionette session."""

    def __init__(self, width=800, height=600, preferences=None):
        self.size = (width, height)
        self.preferences = dict(PREFERENCES, **(preferences or {}))

    # -- the processes -----------------------------------------------------------------------

    def __enter__(self):
        self.profile = tempfile.mkdtemp(prefix="tarnis-firefox-")
        self.xvfb = self.xvfb_log = self.process = self.socket = None
        try:
            self._start()
        except BaseException:
            self.__exit__()
            raise
        return self

    def _start(self):
        self.xvfb, self.xvfb_log, number = start_xvfb(self.profile)
        with open(os.path.join(self.profile, "user.js"), "w") as f:
            f.write(_user_js(self.preferences))
        environment = dict(os.environ, DISPLAY=":" + number, MOZ_CRASHREPORTER_DISABLE="1")
        environment.pop("WAYLAND_DISPLAY", None)
        self.log = open(os.path.join(self.profile, "firefox.log"), "w+")
        self.process = subprocess.Popen([FIREFOX, "--marionette", "--no-remote", "--profile", self.profile,
                                         "--width", str(self.size[0]), "--height", str(self.size[1]),
                                         "about:blank"], env=environment,
                                        stdout=self.log, stderr=subprocess.STDOUT)
        # Marionette names the port it took in the profile once it listens.
        port_file = os.path.join(self.profile, "MarionetteActivePort")
        deadline = time.monotonic() + 180
        port = None
        while port is None:
            if not _alive(self.process):
                raise ProtocolError("Firefox ended (%d):\n%s" % (self.process.returncode, log_tail(self.log)))
            if time.monotonic() > deadline:
                raise TimeoutError("Firefox's Marionette did not start:\n" + log_tail(self.log))
            try:
                with open(port_file) as f:
                    port = int(f.read().strip())
            except (OSError, ValueError):
                time.sleep(0.2)
        self.socket = socket.create_connection(("127.0.0.1", port), timeout=60)
        self.buffer = b""
        self.next_id = 0
        hello = self._read_message(time.monotonic() + 60)
        if hello.get("marionetteProtocol") != 3:
            raise ProtocolError("not Marionette's protocol 3: %r" % (hello,))
        self.send("WebDriver:NewSession", {"capabilities": {"alwaysMatch": {"pageLoadStrategy": "normal"}}})
        self.send("WebDriver:SetTimeouts", {"script": 600000, "pageLoad": 300000})

    def __exit__(self, *exc):
        if self.socket:
            try:
                self.send("Marionette:Quit", {"flags": ["eForceQuit"]}, timeout=30)
            except Exception:
                pass
            self.socket.close()
        if self.process:
            try:
                self.process.wait(timeout=30)
            except subprocess.TimeoutExpired:
                _end(self.process)
            self.log.close()
        stop_xvfb(self.xvfb, self.xvfb_log)
        shutil.rmtree(self.profile, ignore_errors=True)

    def firefox_log(self):
        return log_tail(self.log)

    # -- the protocol ------------------------------------------------------------------------

    def _read_message(self, deadline):
        while True:
            head, colon, rest = self.buffer.partition(b":")
            if colon and len(rest) >= int(head):
                length = int(head)
                self.buffer = rest[length:]
                return json.loads(rest[:length])
            if time.monotonic() > deadline:
                raise TimeoutError("Firefox did not answer in time")
            self.socket.settimeout(max(0.1, min(1.0, deadline - time.monotonic())))
            try:
                chunk = self.socket.recv(1 << 20)
            except socket.timeout:
                if not _alive(self.process):
                    raise ProtocolError("Firefox ended (%d):\n%s" % (self.process.returncode, self.firefox_log()))
                continue
            if not chunk:
                raise ProtocolError("Firefox closed the connection:\n" + self.firefox_log())
            self.buffer += chunk

    def send(self, command, params=None, timeout=120):
        """[0, id, command, params] → the answer's result; [1, id, error, result] on the way back."""
        self.next_id += 1
        body = json.dumps([0, self.next_id, command, params or {}]).encode()
        self.socket.sendall(b"%d:%s" % (len(body), body))
        deadline = time.monotonic() + timeout
        while True:
            kind, message_id, error, result = self._read_message(deadline)
            if kind == 1 and message_id == self.next_id:
                if error:
                    raise ProtocolError("%s: %s: %s" % (command, error.get("error"), error.get("message")))
                return result

    # -- the page ----------------------------------------------------------------------------

    def navigate(self, url):
        self.send("WebDriver:Navigate", {"url": url}, timeout=330)

    def evaluate(self, expression, timeout=120):
        """The expression's value (a promise's, once it settles)."""
        return self.send("WebDriver:ExecuteScript", {"script": "return (%s);" % expression, "args": []},
                         timeout=timeout)["value"]

    def wait_for(self, expression, timeout=300, interval=0.2):
        """Until the expression is true; a time-out otherwise."""
        deadline = time.monotonic() + timeout
        while True:
            # The page may be busy for long (a capture runs to its end at once).
            value = self.evaluate(expression, timeout=max(120, deadline - time.monotonic()))
            if value:
                return value
            if time.monotonic() > deadline:
                raise TimeoutError("still false after %ds: %s" % (timeout, expression))
            time.sleep(interval)

    # -- trusted input: the browser's own events, as a user's --------------------------------

    def _actions(self, *sources):
        self.send("WebDriver:PerformActions", {"actions": list(sources)})
        self.send("WebDriver:ReleaseActions")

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
        return base64.b64decode(self.send("WebDriver:TakeScreenshot", {"full": False})["value"])
