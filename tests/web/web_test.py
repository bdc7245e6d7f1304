#!/usr/bin/env python3
"""web_test.py CASE BUILD_DIR SITE_DIR — the web build (SITE_DIR, made by packaging/web/build.sh)
in headless Chromium, against the native programs in BUILD_DIR. Exit 0 passed, 1 failed, 77
skipped (no site, or no Chromium; with TARNIS_WEB_REQUIRED=1 these fail instead).

Cases:
  trace        the page's capture interface with &no-sound&trace gives the very trace (byte for
               byte) tarnis-capture --no-sound --trace gives, and a frame of the size asked; a
               bad query gives an error, not a hang
  frames       the page's frames (every one the GL layer is tested on, at 320x240) are byte for
               byte those of the native build over the same layer on the same Mesa (build-gles/)
  player       the card appears; a trusted click on GO! starts the show with Web Audio running;
               a scene's colours reach the canvas; Space pauses and resumes; the right arrow
               jumps; a hidden tab pauses; Escape returns to the card, whose GO! starts the show again
  touch        a tap on GO! starts the show, a tap on the show pauses it
  messagebox   the player's message boxes, each from a waiting stack of its own (no data folder;
               no WebGL context for the show; a bad picture): the page shows the box, and after
               its OK the program goes on from there (the card again; the show plays); a bad
               start option (?scene=99) is said on the page, the player started once
  swiftshader  the show draws on SwiftShader's WebGL 2 too, and nothing throws
  hidden       a tab hidden for 5 s, with music and muted: back, the show goes on from where it
               stood, in step with the music (tarnisPosition), neither having jumped
  cycles       30 GO!/Escape cycles, keys pressed while each next player loads: every ended
               player is collected (module and canvas), the page's memory after the 30th within a
               small margin of the 3rd, the show still plays, no uncaught exception
  context      the show's WebGL context lost and given back: the show holds, picture and music,
               with a message; then goes on from the moment it stood, the frame after byte for
               byte the capture's; lost with no return, Escape still brings the card back
  slow         a phone's screen (2532x1170) with the CPU slowed 4x: the canvas is made smaller
               and the show keeps to the music within 50 ms over 20 s
  page         what a person sees of the page itself: its title on the card and no error on the
               console of a visit; a capture link's frames, trace size or error on the page; a bad
               query option's usage message (long values cut); file:// says to serve the page; a
               downward swipe on the show returns to the card
  firefox      in Firefox (on a private Xvfb screen): the card appears; a trusted click on GO!
               starts the show with Web Audio running; a scene's colours reach the canvas; Space
               pauses and resumes; Escape returns to the card; the capture interface gives the
               very trace tarnis-capture --no-sound --trace gives
"""
import base64
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time
import zlib

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import firefox  # noqa: E402

SKIP = 77


def fail(message):
    print("FAIL: " + message)
    sys.exit(1)


def missing(reason):
    """Something the test needs was not built: skipped, unless the run asked for every web test
    (./run test builds all they need, so there a missing piece is a failure)."""
    if os.environ.get("TARNIS_WEB_REQUIRED") == "1":
        fail(reason)
    print("skipped: " + reason)
    sys.exit(SKIP)


def png_pixels(data):
    """(width, height, RGB(A) rows) of an 8-bit, non-interlaced PNG: enough for our frames."""
    assert data[:8] == b"\x89PNG\r\n\x1a\n", "not a PNG"
    pos, idat, width = 8, b"", 0
    while pos < len(data):
        length, kind = struct.unpack(">I4s", data[pos:pos + 8])
        body = data[pos + 8:pos + 8 + length]
        if kind == b"IHDR":
            width, height, depth, colour = struct.unpack(">IIBB", body[:10])
            channels = {2: 3, 6: 4}[colour]
        elif kind == b"IDAT":
            idat += body
        pos += 12 + length
    raw = zlib.decompress(idat)
    stride = width * channels
    rows, previous = [], bytearray(stride)
    for y in range(height):
        kind, line = raw[y * (stride + 1)], bytearray(raw[y * (stride + 1) + 1:(y + 1) * (stride + 1)])
        for x in range(stride):
            a = line[x - channels] if x >= channels else 0
            b, c = previous[x], previous[x - channels] if x >= channels else 0
            if kind == 1:
                line[x] = (line[x] + a) & 255
            elif kind == 2:
                line[x] = (line[x] + b) & 255
            elif kind == 3:
                line[x] = (line[x] + (a + b) // 2) & 255
            elif kind == 4:
                p = a + b - c
                pa, pb, pc = abs(p - a), abs(p - b), abs(p - c)
                line[x] = (line[x] + (a if pa <= pb and pa <= pc else b if pb <= pc else c)) & 255
        rows.append(bytes(line))
        previous = line
    return width, height, channels, rows


def capture_page(browser, site, query, timeout=900):
    page = browser.open(site.url("index.html?" + query))
    page.wait_for("document.title === 'tarnis: done'", timeout=timeout)
    return page, page.evaluate("window.tarnisResult")


# ---------------------------------------------------------------------------------------------

def native_trace(build, size, shots, frames=None):
    """tarnis-capture's trace for these options, with --no-sound (and --frames, when given)."""
    native = os.path.join(build, "tools", "capture", "tarnis-capture")
    if not os.path.exists(native):
        fail("no native capture tool in " + build)
    with tempfile.TemporaryDirectory(prefix="tarnis-web-") as out:
        trace = os.path.join(out, "trace.csv")
        subprocess.run([native, "--data", os.getcwd(), "--size", size, "--shots", shots, "--png", out,
                        "--no-sound", "--trace", trace, "--quiet"] + (["--frames", str(frames)] if frames else []),
                       check=True)
        with open(trace, "rb") as f:
            return f.read()


def check_trace(result, expected):
    """The page's capture result has the native trace, byte for byte."""
    if "error" in result:
        fail("the page's capture failed: " + result["error"])
    got = result["trace"].encode()
    if got != expected:
        lines = list(zip(expected.decode().splitlines(), got.decode().splitlines()))
        first = next((i for i, (a, b) in enumerate(lines) if a != b), len(lines))
        fail("the page's trace differs from tarnis-capture's (%d and %d bytes), first at line %d:\n"
             "  native: %s\n  page:   %s" % (len(expected), len(got), first + 1,
                                             lines[first][0] if first < len(lines) else "(end)",
                                             lines[first][1] if first < len(lines) else "(end)"))


def case_trace(build, site_dir):
    size, shots = "160x120", "1500"
    expected = native_trace(build, size, shots)
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        page, result = capture_page(browser, site, "shots=%s&size=%s&no-sound&trace" % (shots, size))
        check_trace(result, expected)
        shot = result["shots"].get(shots)
        if not shot:
            fail("the page gave no frame %s (it gave %s)" % (shots, sorted(result["shots"])))
        web_png = base64.b64decode(shot.split(",", 1)[1])
        w, h, _, web_rows = png_pixels(web_png)
        if (w, h) != (160, 120):
            fail("the page's frame is %dx%d, not %s" % (w, h, size))
        # Bad input: a clear error, not a hang.
        page, result = capture_page(browser, site, "shots=abc&size=160x120&no-sound", timeout=300)
        if "error" not in result or "shots" not in result["error"]:
            fail("a bad shot list gave no error naming it: %r" % (result,))
    print("trace: %d lines byte-identical to tarnis-capture's" % expected.count(b"\n"))


def case_frames(build, site_dir):
    """The page's frames against the native build over the same GL layer on the same Mesa
    (build-gles/, OpenGL ES 3 over EGL), every frame the layer is tested on: byte for byte the
    same, so the browser adds nothing to the pictures. Frames that differ are kept, with how many
    pixels differ and by how much."""
    gles = os.path.join(os.environ.get("TARNIS_GLES_BUILD", os.path.join(os.getcwd(), "build-gles")),
                        "tools", "capture", "tarnis-capture")
    if not os.path.exists(gles):
        missing("no native build over the GL layer at " + gles + " (./run test makes it)")
    shots = subprocess.run(["bash", "-c", "source tests/e2e/lib/layer_shots.sh; layer_shots"],
                           check=True, capture_output=True, text=True).stdout.strip()
    size = "320x240"
    kept = os.path.join(build, "web-frame-differences")
    shutil.rmtree(kept, ignore_errors=True)
    failed = []
    with tempfile.TemporaryDirectory(prefix="tarnis-web-frames-") as out:
        subprocess.run([gles, "--data", os.getcwd(), "--size", size, "--shots", shots, "--png", out,
                        "--no-sound", "--quiet"], check=True)
        with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
            _, result = capture_page(browser, site, "shots=%s&size=%s&no-sound" % (shots, size))
        if "error" in result:
            fail("the page's capture failed: " + result["error"])
        for shot in shots.split(","):
            name = "frame-%05d.png" % int(shot)
            with open(os.path.join(out, name), "rb") as f:
                native = f.read()
            if shot not in result["shots"]:
                fail("the page gave no frame %s" % shot)
            web = base64.b64decode(result["shots"][shot].split(",", 1)[1])
            # The same pixels through the same PNG writer are the same file; only when the files
            # differ are the pixels decoded, to tell how much.
            if web == native:
                continue
            _, _, channels, a = png_pixels(native)
            _, _, _, b = png_pixels(web)
            if a == b:
                continue
            pixels = most = 0
            for ra, rb in zip(a, b):
                for x in range(0, len(ra), channels):
                    d = max(abs(ra[x + k] - rb[x + k]) for k in range(3))
                    pixels += d > 0
                    most = max(most, d)
            failed.append("%s (%d pixels, by up to %d levels)" % (shot, pixels, most))
            os.makedirs(kept, exist_ok=True)
            shutil.copy(os.path.join(out, name), os.path.join(kept, "native-" + name))
            with open(os.path.join(kept, "web-" + name), "wb") as f:
                f.write(web)
    count = len(shots.split(","))
    if failed:
        fail("%d of %d frames differ between the page and the native layer: %s (pictures in %s)"
             % (len(failed), count, ", ".join(failed), kept))
    print("frames: %d frames at %s byte for byte those of the native build over the same layer" % (count, size))


def frame_counter(page):
    """Frames the show has drawn (on a slow machine fewer than it has played: it catches up)."""
    return page.evaluate("window.tarnisShowFrame === undefined ? -1 : window.tarnisShowFrame")


def canvas_colours(page):
    """How many distinct colours a 32x24 sample of the page's picture has (from a screenshot:
    WebGL keeps no drawing buffer to read back once the frame is shown)."""
    if hasattr(page, "screenshot_png"):
        data = page.screenshot_png()
    else:
        data = base64.b64decode(page.send("Page.captureScreenshot", {"format": "png"})["data"])
    width, height, channels, rows = png_pixels(data)
    seen = set()
    for j in range(24):
        row = rows[(2 * j + 1) * height // 48]
        for i in range(32):
            x = (2 * i + 1) * width // 64 * channels
            seen.add(row[x:x + 3])
    return len(seen)


def card_go_button(page, timeout=120, interval=0.2):
    """The page coordinates of the card's GO! button, once the card is there: the card's canvas,
    and the button's place on it (from the program: tarnisCard)."""
    return page.wait_for("""(() => {
        const f = document.querySelector('canvas.form');
        if (!f || f.style.display === 'none' || !window.tarnisCard) return null;
        const r = f.getBoundingClientRect(), g = window.tarnisCard.go;
        return [r.left + (g[0] + g[2] / 2) * r.width / f.width, r.top + (g[1] + g[3] / 2) * r.height / f.height];
    })()""", timeout=timeout, interval=interval)


def start_show(page, tap=False):
    x, y = card_go_button(page)
    (page.tap if tap else page.click)(x, y)
    page.wait_for("document.getElementById('canvas').style.display === 'block'", timeout=120)


def advances(page, seconds=1.5):
    before = frame_counter(page)
    time.sleep(seconds)
    return frame_counter(page) > before


def case_player(build, site_dir, flags=chromium.GL_EGL, out_dir=None):
    with chromium.Site(site_dir) as site, chromium.Chromium(flags) as browser:
        page = browser.open(site.url("index.html"))
        start_show(page)
        if page.evaluate("window.tarnisAudioState && window.tarnisAudioState()") != "running":
            fail("the show started without Web Audio running")
        page.wait_for("window.tarnisShowFrame > 20", timeout=120)
        if canvas_colours(page) < 8:
            fail("the canvas shows no scene's colours")
        if out_dir:
            page.screenshot(os.path.join(out_dir, "web-player.png"))
        if not advances(page):
            fail("the show does not advance")
        page.key(" ", "Space", 32, " ")
        time.sleep(0.5)
        if advances(page):
            fail("Space did not pause the show")
        page.key(" ", "Space", 32, " ")
        if not advances(page):
            fail("Space did not resume the show")
        step = page.evaluate("window.tarnisShowStep")
        page.key("ArrowRight", "ArrowRight", 39)
        page.wait_for("window.tarnisShowStep > %d" % step, timeout=30)
        # A hidden tab: another tab in front.
        other = browser.open("about:blank")
        browser.send("Target.activateTarget", {"targetId": other.target})
        page.wait_for("document.hidden", timeout=30)
        time.sleep(0.5)
        if advances(page):
            fail("the show went on in a hidden tab")
        browser.send("Target.activateTarget", {"targetId": page.target})
        page.wait_for("!document.hidden", timeout=30)
        if not advances(page):
            fail("the show did not go on when its tab came back")
        page.key("Escape", "Escape", 27)
        card_go_button(page)
        if page.evaluate("document.getElementById('canvas').style.display") == "block":
            fail("Escape did not return to the card")
        # The card that came back starts the show again, from its beginning.
        start_show(page)
        page.wait_for("window.tarnisShowFrame > 20", timeout=120)
        if page.evaluate("window.tarnisShowStep") != 1 or canvas_colours(page) < 8:
            fail("GO! on the card Escape returned to did not start the show again")
    print("player: card, GO!, audio, colours, pause, jump, hidden tab, Escape and GO! again all behave")


def case_touch(build, site_dir):
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        page = browser.open(site.url("index.html"))
        browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1},
                      session=page.session)
        start_show(page, tap=True)
        page.wait_for("window.tarnisShowFrame > 10", timeout=120)
        page.tap(400, 300)
        time.sleep(0.5)
        if advances(page):
            fail("a tap on the show did not pause it")
    print("touch: a tap starts the show and pauses it")


# Run in the page before its scripts: BEFORE(module) runs on the player's first instance once its
# file system is ready, before main; window.tarnisTestRun counts the instances.
FIRST_RUN_HOOK = """(() => {
  window.tarnisTestRun = 0;
  Object.defineProperty(window, 'createTarnis', { configurable: true, set(factory) {
    Object.defineProperty(window, 'createTarnis', { configurable: true, writable: true, value: module => {
      const ready = module.onRuntimeInitialized;
      module.onRuntimeInitialized = () => {
        if (++window.tarnisTestRun === 1) (%s)(module);
        ready();
      };
      return factory(module);
    }});
  }});
  %s
})();"""

# The show's canvas gives no WebGL 2 context to the first instance (the page's own check, on a
# canvas of its own, still finds WebGL 2).
NO_WEBGL_FOR_FIRST_RUN = """
  const getContext = HTMLCanvasElement.prototype.getContext;
  HTMLCanvasElement.prototype.getContext = function (type, ...rest) {
    if (this.id === 'canvas' && type === 'webgl2' && window.tarnisTestRun === 1) return null;
    return getContext.call(this, type, ...rest);
  };"""

# Each box comes from another stack: main's own; the demo window's creation (under the card's
# GO!); the show's start (the pictures' loading). After OK the program goes on: to its end and
# the card of a fresh start, or into the show.
MESSAGE_BOXES = [
    # (what, before main, extra script, GO! first, the box's text, closed by, after OK)
    ("no data folder", "m => m.FS.rename('/data', '/data-gone')", "", False, "No data/ folder", "Escape", "card"),
    ("no WebGL context", "m => {}", NO_WEBGL_FOR_FIRST_RUN, True, "Could not create an OpenGL context", "click",
     "card"),
    ("a bad picture", "m => m.FS.writeFile('/data/02.jpg', 'not a picture')", "", True,
     "Failed to load data...", "Enter", "show"),
]


def case_messagebox(build, site_dir):
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        for case in MESSAGE_BOXES:
            try:
                problem = message_box(browser, site, *case[1:])
            except TimeoutError as e:
                problem = str(e)
            if problem:
                fail("%s: %s" % (case[0], problem))
        # A bad start option: no box (the player says it on standard error), and the page says it
        # rather than start the player again and again.
        page = browser.open("about:blank")
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_RUN_HOOK % ("m => {}", "")})
        page.navigate(site.url("index.html?scene=99"))
        shown = page.wait_for("""(() => { const t = document.getElementById('status-text');
            return t && t.textContent.includes('options') && t.textContent; })()""", timeout=120)
        time.sleep(1)
        if page.evaluate("window.tarnisTestRun") != 1:
            fail("a bad start option started the player %d times" % page.evaluate("window.tarnisTestRun"))
    print("messagebox: %s: each box shown, closed, and the program went on; a bad start option said: %s"
          % (", ".join("%s (closed by %s)" % (case[0], case[5]) for case in MESSAGE_BOXES), shown))


def message_box(browser, site, before, extra, go_first, text, closed_by, after):
    """What went wrong with one of MESSAGE_BOXES, or None."""
    box_open = "(document.getElementById('message') || {}).open"
    page = browser.open("about:blank")
    page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FIRST_RUN_HOOK % (before, extra)})
    page.navigate(site.url("index.html"))
    if go_first:
        page.click(*card_go_button(page))
    page.wait_for(box_open, timeout=120)
    shown = page.evaluate("document.querySelector('#message p').textContent")
    if text not in shown:
        return "the box says %r, not %r" % (shown, text)
    if closed_by == "click":
        x, y = page.evaluate("""(() => { const r = document.querySelector('#message button')
            .getBoundingClientRect(); return [r.left + r.width / 2, r.top + r.height / 2]; })()""")
        page.click(x, y)
    else:
        # As a dialog's keys: Enter presses its OK, Escape closes it.
        page.key(closed_by, key_code={"Enter": 13, "Escape": 27}[closed_by],
                 text="\r" if closed_by == "Enter" else None)
    try:
        page.wait_for("!" + box_open, timeout=30)
    except TimeoutError:
        return "the box stays open after %s" % closed_by
    if after == "card":
        card_go_button(page)
        if page.evaluate("window.tarnisTestRun") != 2:
            return "the card after OK is not a fresh start's"
    else:
        page.wait_for("window.tarnisShowFrame > 20", timeout=120)
        if not advances(page):
            return "the show does not play on after OK"
    browser.send("Target.closeTarget", {"targetId": page.target})
    return None


def case_swiftshader(build, site_dir):
    with chromium.Site(site_dir) as site, chromium.Chromium(chromium.SWIFTSHADER) as browser:
        page, result = capture_page(browser, site, "shots=1500&size=160x120&no-sound&frames=1500")
        if "error" in result:
            fail("SwiftShader: " + result["error"])
        _, _, _, rows = png_pixels(base64.b64decode(result["shots"]["1500"].split(",", 1)[1]))
        if len(set(rows)) < 4:
            fail("SwiftShader drew no picture")
    print("swiftshader: the show draws")


def case_firefox(build, site_dir):
    # The show's first scenes only: Firefox draws the whole show five times slower than Chromium
    # (web_trace compares all of it there).
    size, shots, frames = "160x120", "1500", 1600
    expected = native_trace(build, size, shots, frames)
    with firefox.Site(site_dir) as site, firefox.Firefox() as browser:
        firefox_player(browser, site)
        firefox_capture(browser, site, size, shots, frames, expected)
    print("firefox: card, GO!, audio, colours, pause, Escape; the trace byte-identical to tarnis-capture's")


def goes_on(page, timeout=120):
    """Whether the show draws another frame (waited for: a busy machine draws few)."""
    try:
        page.wait_for("window.tarnisShowFrame > %d" % frame_counter(page), timeout=timeout)
        return True
    except TimeoutError:
        return False


def firefox_player(browser, site, engine="Firefox"):
    browser.navigate(site.url("index.html"))
    start_show(browser)
    # The click is the gesture that lets the page's AudioContext start; it starts a moment later.
    browser.wait_for("window.tarnisAudioState() === 'running'", timeout=60)
    browser.wait_for("window.tarnisShowFrame > 20", timeout=180)
    if canvas_colours(browser) < 8:
        fail(engine + ": the canvas shows no scene's colours")
    if not goes_on(browser):
        fail(engine + ": the show does not advance")
    browser.key(" ")
    time.sleep(0.5)
    if advances(browser):
        fail(engine + ": Space did not pause the show")
    browser.key(" ")
    if not goes_on(browser):
        fail(engine + ": Space did not resume the show")
    browser.key("Escape")
    card_go_button(browser)
    if browser.evaluate("document.getElementById('canvas').style.display") == "block":
        fail(engine + ": Escape did not return to the card")


def firefox_capture(browser, site, size, shots, frames, expected, engine="Firefox"):
    browser.navigate(site.url("index.html?shots=%s&size=%s&frames=%d&no-sound&trace" % (shots, size, frames)))
    browser.wait_for("document.title === 'tarnis: done'", timeout=900)
    result = browser.evaluate("window.tarnisResult")
    check_trace(result, expected)
    if shots not in result["shots"]:
        fail(engine + ": the page gave no frame %s (it gave %s)" % (shots, sorted(result["shots"])))


# ---------------------------------------------------------------------------------------------
# The page as solid as the native player

def position(page):
    return page.evaluate("window.tarnisPosition()")


def offsets(page, count=10, interval=0.1):
    """The music's lead over the show, (music - frames / 100), sampled count times: its median."""
    found = []
    for _ in range(count):
        p = position(page)
        found.append(p["musicAtFrame"] - p["frames"] / 100)
        time.sleep(interval)
    return sorted(found)[len(found) // 2]


# The times the page's tab was hidden and shown again, on the page's own clock.
VISIBILITY_LOG = """(() => {
  window.tarnisTestVisibility = [];
  document.addEventListener('visibilitychange', () =>
    window.tarnisTestVisibility.push([document.hidden, performance.now()]), true);
})();"""


def hide_tab(browser, page, seconds):
    other = browser.open("about:blank")
    browser.send("Target.activateTarget", {"targetId": other.target})
    page.wait_for("document.hidden", timeout=30)
    time.sleep(seconds)
    browser.send("Target.activateTarget", {"targetId": page.target})
    page.wait_for("!document.hidden", timeout=30)
    browser.send("Target.closeTarget", {"targetId": other.target})


def case_hidden(build, site_dir):
    report = []
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        # A step light enough to keep up on a busy machine, so the show stands with its music.
        for query, music in (("?scene=" + CONTEXT_SCENE, True), ("?scene=%s&mute" % CONTEXT_SCENE, False)):
            page = browser.open("about:blank")
            page.send("Page.addScriptToEvaluateOnNewDocument", {"source": VISIBILITY_LOG})
            page.navigate(site.url("index.html" + query))
            start_show(page)
            page.wait_for("window.tarnisAudioState() === 'running' && window.tarnisShowFrame > 60", timeout=120)
            lead = offsets(page) if music else None
            before, at = position(page), page.evaluate("performance.now()")
            if (before["music"] is None) == music:
                fail("tarnisPosition's music is %r %s" % (before["music"], "with music" if music else "muted"))
            hide_tab(browser, page, 5)
            time.sleep(1.5)
            after, now = position(page), page.evaluate("performance.now()")
            hidden = page.evaluate("window.tarnisTestVisibility")
            hidden_ms = sum(t1 - t0 for (h0, t0), (_, t1) in zip(hidden, hidden[1:]) if h0)
            visible = (now - at - hidden_ms) / 1000
            shown = (after["frames"] - before["frames"]) / 100
            # The show went on only while it could be seen (less, by the moment the music takes
            # to resume), not by the time it was hidden.
            if not visible - 0.5 <= shown <= visible + 0.2:
                fail("%s: %.2f s of show while the tab was visible for %.2f s (hidden %.1f s)"
                     % (query or "music", shown, visible, hidden_ms / 1000))
            line = "%s: show +%.2f s in %.2f s visible" % ("muted" if not music else "music", shown, visible)
            if music:
                heard = after["music"] - before["music"]
                if not visible - 0.5 <= heard <= visible + 0.2:
                    fail("the music went on %.2f s while the tab was visible for %.2f s" % (heard, visible))
                moved = offsets(page) - lead
                if abs(moved) > 0.02:
                    fail("show and music parted by %.3f s over the hidden tab" % moved)
                line += ", music +%.2f s, their offset moved %+.3f s" % (heard, moved)
            report.append(line)
            browser.send("Target.closeTarget", {"targetId": page.target})
    print("hidden: " + "; ".join(report))


# Every player instance and its canvas, weakly held: what is still reachable after a collection.
INSTANCE_LOG = """(() => {
  window.tarnisTestInstances = [];
  Object.defineProperty(window, 'createTarnis', { configurable: true, set(factory) {
    Object.defineProperty(window, 'createTarnis', { configurable: true, writable: true, value: module => {
      window.tarnisTestInstances.push([new WeakRef(module), new WeakRef(module.canvas)]);
      return factory(module);
    }});
  }});
})();"""


def collected_memory(browser, page):
    for _ in range(3):
        page.send("HeapProfiler.collectGarbage")
    time.sleep(1)
    return browser.memory()


def case_cycles(build, site_dir):
    cycles, margin_kb = 30, 64 * 1024
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        page = browser.open("about:blank")
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": INSTANCE_LOG})
        page.navigate(site.url("index.html"))
        memory = {}
        for cycle in range(1, cycles + 1):
            start_show(page)
            page.wait_for("window.tarnisShowFrame > 5", timeout=120)
            page.key("Escape", "Escape", 27)
            # Keys while the next player loads go nowhere, and break nothing.
            for _ in range(3):
                page.key("ArrowLeft", "ArrowLeft", 37)
                page.key("a", "KeyA", 65, "a")
            card_go_button(page)
            if cycle in (3, cycles):
                memory[cycle] = collected_memory(browser, page)
        alive = page.evaluate("""window.tarnisTestInstances.map(([m, c]) =>
            (m.deref() ? 1 : 0) + (c.deref() ? 2 : 0))""")
        start_show(page)
        page.wait_for("window.tarnisShowFrame > 20", timeout=120)
        if canvas_colours(page) < 8 or not advances(page):
            fail("after %d cycles the show does not play" % cycles)
        problems = [p for p in page.problems() if p.startswith("uncaught")]
    ended = alive[:-1]
    grown = memory[cycles] - memory[3]
    figures = ("memory %d MB at cycle 3, %d MB at cycle %d (%+.1f MB a cycle)"
               % (memory[3] // 1024, memory[cycles] // 1024, cycles, grown / 1024 / (cycles - 3)))
    wrong = []
    if any(ended):
        wrong.append("%d of %d ended players are still reachable (module: 1, canvas: 2): %s"
                     % (sum(1 for a in ended if a), len(ended), ended))
    if problems:
        wrong.append("the page had problems: %s" % problems[:5])
    if grown > margin_kb:
        wrong.append("the page's memory grew by %d MB" % (grown // 1024))
    if wrong:
        fail("; ".join(wrong) + "; " + figures)
    print("cycles: %d GO!/Escape cycles; every ended player collected; %s; no uncaught exception"
          % (cycles, figures))


# Each shown frame's pixels, read from the canvas as the program swaps it (before the browser
# takes the picture), while window.tarnisTestGrab is set: [show frame, width, height, base64].
FRAME_GRAB = """(() => {
  let shown;
  Object.defineProperty(window, 'tarnisShowFrame', { configurable: true, get: () => shown, set(count) {
    shown = count;
    if (!window.tarnisTestGrab || count === undefined) return;
    const canvas = document.getElementById('canvas'), gl = canvas.getContext('webgl2');
    const read = gl.getParameter(gl.READ_FRAMEBUFFER_BINDING), pack = gl.getParameter(gl.PIXEL_PACK_BUFFER_BINDING);
    const alignment = gl.getParameter(gl.PACK_ALIGNMENT);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, null);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, null);
    gl.pixelStorei(gl.PACK_ALIGNMENT, 4);
    const pixels = new Uint8Array(canvas.width * canvas.height * 4);
    gl.readPixels(0, 0, canvas.width, canvas.height, gl.RGBA, gl.UNSIGNED_BYTE, pixels);
    gl.bindFramebuffer(gl.READ_FRAMEBUFFER, read);
    gl.bindBuffer(gl.PIXEL_PACK_BUFFER, pack);
    gl.pixelStorei(gl.PACK_ALIGNMENT, alignment);
    let text = '';
    for (let i = 0; i < pixels.length; i += 0x8000) text += String.fromCharCode.apply(null, pixels.subarray(i, i + 0x8000));
    window.tarnisTestGrab = false;
    window.tarnisTestGrabbed = [window.tarnisPosition().frames + 1, canvas.width, canvas.height, btoa(text)];
  }});
})();"""


def rgb_rows(width, height, rgba):
    """RGB rows top down, from pixels read bottom up."""
    rows = [rgba[(height - 1 - y) * width * 4:(height - y) * width * 4] for y in range(height)]
    return [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in rows]


# A step whose pictures do not follow the music's spectrum (the player's frames, with its music
# playing in real time, are the capture's, with the music worked out at each frame's time), and
# light enough to keep up with the music on a busy test machine.
CONTEXT_SCENE = "pulse"


def case_context(build, site_dir):
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        page = browser.open("about:blank")
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": FRAME_GRAB})
        page.navigate(site.url("index.html?scene=%s" % CONTEXT_SCENE))
        start_show(page)
        page.wait_for("window.tarnisShowFrame > 50", timeout=120)
        page.evaluate("window.tarnisTestLose = document.getElementById('canvas').getContext('webgl2')"
                      ".getExtension('WEBGL_lose_context'); window.tarnisTestLose.loseContext()")
        page.wait_for("document.getElementById('status').style.display !== 'none'", timeout=30)
        said = page.evaluate("document.getElementById('status-text').textContent")
        held = position(page)
        time.sleep(1.5)
        still = position(page)
        if still["frames"] != held["frames"] or abs(still["music"] - held["music"]) > 0.03:
            fail("the show went on while its context was lost: %r then %r" % (held, still))
        page.evaluate("window.tarnisTestGrab = true; window.tarnisTestLose.restoreContext()")
        frame, width, height, pixels = page.wait_for("window.tarnisTestGrabbed", timeout=60)
        if frame > still["frames"] + 3:
            fail("after the restore the show went on from frame %d, not from %d" % (frame, still["frames"]))
        if page.evaluate("document.getElementById('status').style.display") != "none":
            fail("the message stays after the restore")
        if not advances(page):
            fail("the show does not go on after the restore")
        # The same frame from the capture interface, at the canvas's size.
        capture, result = capture_page(browser, site, "shots=%d&size=%dx%d&from=%s&aspect=keep" % (frame, width, height, CONTEXT_SCENE))
        browser.send("Target.closeTarget", {"targetId": capture.target})
        browser.send("Target.activateTarget", {"targetId": page.target})
        page.wait_for("!document.hidden", timeout=30)
        if "error" in result:
            fail("the capture failed: " + result["error"])
        _, _, channels, expected = png_pixels(base64.b64decode(result["shots"][str(frame)].split(",", 1)[1]))
        got = rgb_rows(width, height, base64.b64decode(pixels))
        if channels == 4:
            expected = [bytes(b for i, b in enumerate(row) if i % 4 != 3) for row in expected]
        if got != expected:
            differ = sum(1 for a, b in zip(got, expected) for i in range(0, len(a), 3) if a[i:i + 3] != b[i:i + 3])
            fail("frame %d after the restore differs from the capture's in %d pixels" % (frame, differ))
        # Lost for good: Escape still returns to the card.
        page.evaluate("document.getElementById('canvas').getContext('webgl2')"
                      ".getExtension('WEBGL_lose_context').loseContext()")
        page.wait_for("document.getElementById('status').style.display !== 'none'", timeout=30)
        page.key("Escape", "Escape", 27)
        card_go_button(page)
        problems = [p for p in page.problems() if p.startswith("uncaught")]
        if problems:
            fail("the page had problems: %s" % problems[:5])
    print("context: lost at frame %d (%r), held; restored: frame %d byte for byte the capture's; lost for "
          "good, Escape returns to the card" % (held["frames"], said, frame))


def case_slow(build, site_dir):
    seconds, bound = 20, 0.05
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        page = browser.open("about:blank")
        page.send("Emulation.setDeviceMetricsOverride", {"width": 844, "height": 390, "deviceScaleFactor": 3,
                                                         "mobile": True})
        # The closing picture: light enough in its numbers for the music's pace on a busy machine
        # with the CPU slowed (the dot scenes are not, there: even their skipped frames cost more
        # than a tick), heavy in fill at a phone's size. It ends the show 21 s after its start.
        page.navigate(site.url("index.html?scene=closing"))
        start_show(page)
        page.wait_for("window.tarnisAudioState() === 'running' && window.tarnisShowFrame > 20", timeout=120)
        page.send("Emulation.setCPUThrottlingRate", {"rate": 4})
        time.sleep(0.5)
        samples = []
        began = time.monotonic()
        while time.monotonic() - began < seconds:
            p, size, drawn = page.evaluate("""[window.tarnisPosition(), [document.getElementById('canvas').width,
                document.getElementById('canvas').height], window.tarnisShowFrame]""")
            if not p or p["music"] is None:
                if time.monotonic() - began > seconds - 1:
                    break  # the show's end
                fail("the show stopped playing its music: %r" % p)
            # The music as the last frame was played: read now, it would count the time that
            # frame took to draw, long here until the page has made the canvas small enough.
            samples.append(p["musicAtFrame"] - p["frames"] / 100)
            shown = size, drawn
            time.sleep(0.25)
        page.send("Emulation.setCPUThrottlingRate", {"rate": 1})
    # Where show and music stood at the start and at the end (each the median of two seconds'
    # samples: one sample falls in a long frame now and then, a step's start among them).
    middle = sorted(samples)[len(samples) // 2]
    worst = max(abs(d - middle) for d in samples)
    drift = sorted(samples[-8:])[4] - sorted(samples[:8])[4]
    (size, drawn) = shown
    if abs(drift) > bound:
        fail("the show drifted from the music by %+.3f s over %d s (at worst %.3f s off its median); canvas %dx%d"
             % (drift, seconds, worst, size[0], size[1]))
    print("slow: CPU 4x slower, 2532x1170 screen: canvas %dx%d; show vs music %+.3f s over %d s, at worst %.3f s "
          "off; %d frames drawn" % (size[0], size[1], drift, seconds, worst, drawn))


def case_page(build, site_dir):
    report = []
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        # A visit: the card, titled; the show; a downward swipe back to the card; nothing wrong.
        page = browser.open(site.url("index.html"))
        card_go_button(page)
        title = page.evaluate("document.title")
        if title != "tarnis":
            fail("the card's page is titled %r" % title)
        browser.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 1},
                     session=page.session)
        start_show(page, tap=True)
        page.wait_for("window.tarnisShowFrame > 10", timeout=120)
        page.swipe(400, 100, 410, 400)
        card_go_button(page)
        if page.evaluate("document.getElementById('canvas').style.display") == "block":
            fail("a downward swipe did not return to the card")
        problems = page.problems()
        if problems:
            fail("a visit put errors on the console: %s" % problems[:5])
        report.append("title %r, a swipe down to the card, a clean console" % title)
        # A capture link: the frames and the trace's size, or the error, on the page.
        for query, shown in (("shots=5,10&size=64x48&no-sound&trace&frames=10",
                              "Captured 2 frames (5, 10); the trace: 10 frames"),
                             ("shots=abc&size=64x48", "The capture failed")):
            capture, result = capture_page(browser, site, query)
            text = capture.evaluate("document.getElementById('status-text').textContent")
            images = capture.evaluate("document.querySelectorAll('#result img').length")
            if shown not in text or images != len(result.get("shots", {})):
                fail("?%s shows %r and %d pictures" % (query, text, images))
            report.append("?%s: %r" % (query, text.splitlines()[0]))
        # Bad query options: the program's usage message, a long value cut.
        long_value = "x" * 500
        for query, said in (("foo=1", "unknown option '--foo=1'"), ("frames=abc", "unknown option '--frames=abc'"),
                            ("loop=yes", "unknown option '--loop=yes'"), ("volume=" + long_value, "bad --volume"),
                            ("shots=1&size=" + long_value, "--size")):
            page = browser.open(site.url("index.html?" + query))
            text = page.wait_for("""(() => { const e = document.getElementById('status-text'), t = e && e.textContent;
                return t && (t.includes('usage') || t.includes('failed')) && t; })()""", timeout=120)
            # The player's command line prints its usage after the problem; the capture tool's
            # says the problem alone.
            usage = query.startswith("shots") or "usage: tarnis" in text
            if said not in text or not usage or long_value[:60] in text:
                fail("?%s says %r" % (query[:40], text))
        report.append("bad options get the usage")
    # Opened from a folder.
    with chromium.Chromium() as browser:
        page = browser.open("file://" + os.path.abspath(os.path.join(site_dir, "index.html")))
        text = page.wait_for("""(() => { const e = document.getElementById('status-text'), t = e && e.textContent;
            return t && t.includes('served') && t; })()""", timeout=60)
        if "./run web --serve" not in text:
            fail("file:// says %r" % text)
        report.append("file:// says %r" % text)
    print("page: " + "; ".join(report))


# Each case, and the programs it needs besides the site (skipped without them).
CASES = {
    "trace": (case_trace, [chromium.CHROMIUM]),
    "frames": (case_frames, [chromium.CHROMIUM]),
    "player": (case_player, [chromium.CHROMIUM]),
    "touch": (case_touch, [chromium.CHROMIUM]),
    "messagebox": (case_messagebox, [chromium.CHROMIUM]),
    "swiftshader": (case_swiftshader, [chromium.CHROMIUM]),
    "hidden": (case_hidden, [chromium.CHROMIUM]),
    "cycles": (case_cycles, [chromium.CHROMIUM]),
    "context": (case_context, [chromium.CHROMIUM]),
    "slow": (case_slow, [chromium.CHROMIUM]),
    "page": (case_page, [chromium.CHROMIUM]),
    "firefox": (case_firefox, [firefox.FIREFOX, firefox.XVFB]),
}


def run_case(cases, script):
    """Runs the case the command line names (SCRIPT CASE BUILD_DIR SITE_DIR) from `cases`, a name
    to (function, the programs it needs besides the site); skipped (77) without one of them."""
    # A time-out's SIGTERM unwinds the cases, so the browsers and servers they started end too.
    signal.signal(signal.SIGTERM, lambda *_: sys.exit(143))
    if len(sys.argv) != 4 or sys.argv[1] not in cases:
        sys.exit("usage: %s %s BUILD_DIR SITE_DIR" % (script, "|".join(cases)))
    case, build, site_dir = sys.argv[1:]
    if not os.path.exists(os.path.join(site_dir, "index.html")):
        missing("no web build in %s (packaging/web/build.sh makes it)" % site_dir)
    run, programs = cases[case]
    for program in programs:
        if not os.path.exists(program):
            missing("no " + program)
    run(build, site_dir)


def main():
    run_case(CASES, "web_test.py")


if __name__ == "__main__":
    main()
