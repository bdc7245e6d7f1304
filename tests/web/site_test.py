#!/usr/bin/env python3
"""site_test.py CASE BUILD_DIR SITE_DIR — the web build (SITE_DIR, made by packaging/web/build.sh)
where web_test.py does not take it: another engine, a phone, no network. Exit 0 passed, 1
failed, 77 skipped (as web_test.py).

Cases:
  webkit   in WebKitGTK (WebKitWebDriver's MiniBrowser on a private Xvfb screen): the card
           appears; a trusted click on GO! starts the show with Web Audio running; a scene's
           colours reach the canvas; Space pauses and resumes; Escape returns to the card; the
           capture interface gives the very trace tarnis-capture --no-sound --trace gives
  phone    in Chromium's phone emulation (390x844 CSS pixels at 3 device pixels each, touch),
           upright and on its side: the card fits the screen; a tap on GO! starts the show; a
           swipe to the left jumps to the next scene; a long swipe down returns to the card;
           the 4:3 picture fits the screen between black bars either way
  offline  the site installs its service worker and web app manifest on a first visit (Chromium
           finds it installable); with the server stopped a reload shows the card, GO! plays the
           show, the page's icons are there and a capture link gives its frame, from the one data
           package both programs read; after a rebuild with another version, the visit once the old pages have closed
           is served the new files, and the old version's files are gone
"""
import base64
import os
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import chromium  # noqa: E402
import webkit  # noqa: E402
import web_test  # noqa: E402
from web_test import fail, card_go_button, start_show, canvas_colours, advances  # noqa: E402

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))


def case_webkit(build, site_dir):
    # The show's first scenes only, as in Firefox: a software-drawn browser is slow to draw it all.
    size, shots, frames = "160x120", "1500", 1600
    expected = web_test.native_trace(build, size, shots, frames)
    with webkit.Site(site_dir) as site, webkit.WebKit() as browser:
        web_test.firefox_player(browser, site, "WebKit")
        web_test.firefox_capture(browser, site, size, shots, frames, expected, "WebKit")
    print("webkit: card, GO!, audio, colours, pause, Escape; the trace byte-identical to tarnis-capture's")


# ---------------------------------------------------------------------------------------------
# A phone

PHONE = (390, 844, 3)  # CSS pixels upright, device pixels per CSS pixel


def hold_phone(page, upright, loaded=True):
    """The phone upright or on its side; its screen's size in CSS pixels, once the page (whose
    viewport is the phone's width) has it."""
    width, height, ratio = PHONE
    if not upright:
        width, height = height, width
    page.send("Emulation.setDeviceMetricsOverride", {
        "width": width, "height": height, "deviceScaleFactor": ratio, "mobile": True,
        "screenOrientation": {"type": "portraitPrimary", "angle": 0} if upright else
                             {"type": "landscapePrimary", "angle": 90}})
    if loaded:
        page.wait_for("innerWidth === %d && innerHeight === %d" % (width, height), timeout=30)
    return width, height


def card_fits(page, width, height, how):
    """The card is whole on the screen, and GO! on it."""
    card_go_button(page)
    left, top, right, bottom = page.evaluate("""(() => { const r = document.querySelector('canvas.form')
        .getBoundingClientRect(); return [r.left, r.top, r.right, r.bottom]; })()""")
    if left < 0 or top < 0 or right > width or bottom > height:
        fail("%s, the card (%g,%g)-(%g,%g) does not fit the %dx%d screen" % (how, left, top, right, bottom,
                                                                            width, height))


def box_colours(page, width, height):
    """The colours of a screenshot (at one pixel per CSS pixel) within the 4:3 box that fits the
    screen, centred, and those outside it, a border of two pixels left out between."""
    data = page.send("Page.captureScreenshot", {"format": "png", "clip": {
        "x": 0, "y": 0, "width": width, "height": height, "scale": 1 / PHONE[2]}})["data"]
    w, h, channels, rows = web_test.png_pixels(base64.b64decode(data))
    scale = min(w / 4, h / 3)
    pw, ph = 4 * scale, 3 * scale
    x0, y0 = (w - pw) / 2, (h - ph) / 2
    inside, outside = set(), set()
    for y in range(0, h, 2):
        for x in range(0, w, 2):
            pixel = rows[y][x * channels:x * channels + 3]
            if x0 + 2 <= x < x0 + pw - 2 and y0 + 2 <= y < y0 + ph - 2:
                inside.add(pixel)
            elif not (x0 - 2 <= x < x0 + pw + 2 and y0 - 2 <= y < y0 + ph + 2):
                outside.add(pixel)
    return inside, outside


def picture_fits(page, width, height, how):
    """The canvas covers the screen, and the show's picture on it is the 4:3 box that fits the
    screen, centred: a scene's colours within it, black outside it (in a screenshot at one
    pixel per CSS pixel)."""
    box = page.evaluate("""(() => { const c = document.getElementById('canvas'), r = c.getBoundingClientRect();
        return [r.left, r.top, r.width, r.height, c.width, c.height]; })()""")
    if box[:4] != [0, 0, width, height]:
        fail("%s, the show's canvas covers %r, not the %dx%d screen" % (how, box[:4], width, height))
    if abs(box[4] / box[5] - width / height) > 0.02:
        fail("%s, the canvas draws %dx%d pixels: not the screen's shape" % (how, box[4], box[5]))
    # A canvas given a new size is blank until the show's next frame reaches it, and a scene may
    # be fading in from black: a few shots while the show plays on, the first with colours judged.
    deadline = time.monotonic() + 30
    while True:
        inside, outside = box_colours(page, width, height)
        if len(inside) >= 8:
            break
        if time.monotonic() > deadline:
            fail("%s, the 4:3 box of the screen shows no scene's colours (%d)" % (how, len(inside)))
        time.sleep(0.5)
    if outside - {b"\0\0\0"}:
        fail("%s, the picture spills out of its 4:3 box: %d colours beside it" % (how, len(outside - {b"\0\0\0"})))


def case_phone(build, site_dir):
    with chromium.Site(site_dir) as site, chromium.Chromium() as browser:
        page = browser.open("about:blank")
        page.send("Emulation.setTouchEmulationEnabled", {"enabled": True, "maxTouchPoints": 5})
        hold_phone(page, upright=True, loaded=False)
        page.navigate(site.url("index.html"))
        width, height = hold_phone(page, upright=True)
        card_fits(page, width, height, "upright")
        start_show(page, tap=True)
        page.wait_for("window.tarnisShowFrame > 20", timeout=120)
        picture_fits(page, width, height, "upright")
        step = page.evaluate("window.tarnisShowStep")
        page.swipe(width * 0.8, height / 2, width * 0.2, height / 2, steps=6)
        page.wait_for("window.tarnisShowStep > %d" % step, timeout=30)
        if not advances(page):
            fail("the show does not play on after a swipe")
        width, height = hold_phone(page, upright=False)
        page.wait_for("document.getElementById('canvas').width > document.getElementById('canvas').height",
                      timeout=30)
        picture_fits(page, width, height, "on its side")
        # A viewer on a phone has no Escape key: a long swipe down is the way back.
        page.swipe(width / 2, height * 0.1, width / 2, height * 0.9, steps=6)
        try:
            card_fits(page, width, height, "on its side")
        except TimeoutError:
            fail("a long swipe down did not return to the card")
        if page.evaluate("document.getElementById('canvas').style.display") == "block":
            fail("the show's canvas stays after the swipe back to the card")
    print("phone: the card fits, a tap starts the show, a swipe jumps, a swipe down returns to the card; "
          "the 4:3 picture fits upright and on its side")


# ---------------------------------------------------------------------------------------------
# Offline

WORKER_ACTIVE = """navigator.serviceWorker.getRegistration().then(r =>
    !!(r && r.active && r.active.state === 'activated' && navigator.serviceWorker.controller))"""
WORKER_WAITING = "navigator.serviceWorker.getRegistration().then(r => !!(r && r.waiting))"
KEPT = "caches.keys().then(names => names.filter(n => n !== 'tarnis-pages'))"
MARK = '<meta name="tarnis-test" content="the second version">'
# Which version served the page, by its two files: (the new index.html, the new page.js).
SERVED = "[!!document.querySelector('meta[name=tarnis-test]'), window.tarnisSecondVersion === true]"


def worker_version(site_dir):
    with open(os.path.join(site_dir, "sw.js")) as f:
        text = f.read()
    start = text.index('"version": "') + len('"version": "')
    return "tarnis-" + text[start:text.index('"', start)]


def is_down(url):
    import urllib.request
    try:
        urllib.request.urlopen(url, timeout=5)
        return False
    except OSError:
        return True


def case_offline(build, site_dir):
    data = sorted(n for n in os.listdir(site_dir) if n.endswith(".data"))
    if data != ["tarnis-data.data"]:
        fail("the site does not carry one data package for both programs: %s" % data)
    with tempfile.TemporaryDirectory(prefix="tarnis-offline-") as work:
        copy = os.path.join(work, "site")
        shutil.copytree(site_dir, copy)
        first = worker_version(copy)
        with chromium.Chromium() as browser:
            with chromium.Site(copy) as site:
                port = site.server.server_address[1]
                page = browser.open(site.url("index.html"))
                card_go_button(page)
                page.wait_for(WORKER_ACTIVE, timeout=120)
                if page.evaluate(KEPT) != [first]:
                    fail("the worker keeps %r, not the site's version %s" % (page.evaluate(KEPT), first))
                problems = page.send("Page.getInstallabilityErrors")["installabilityErrors"]
                if problems:
                    fail("Chromium does not find the site installable: %r" % problems)
                url = site.url("index.html")
            # The network is gone: the server stopped, and the browser's own cache left out.
            if not is_down(url):
                fail("the server still answers")
            page.send("Network.enable")
            page.send("Network.setCacheDisabled", {"cacheDisabled": True})
            page.navigate(url)
            start_show(page)
            page.wait_for("window.tarnisShowFrame > 20", timeout=120)
            if canvas_colours(page) < 8 or not advances(page):
                fail("offline, the show does not play")
            # The page's icons (the favicon, the one an installed app shows) are kept too.
            icons = page.evaluate("""Promise.all([...document.querySelectorAll('link[rel~=icon]')].map(l =>
                fetch(l.href).then(r => r.ok && r.headers.get('content-type').startsWith('image/'), () => false)))""")
            if not icons or not all(icons):
                fail("offline, the page's icons are not there: %r" % icons)
            capture = browser.open("about:blank")
            capture.send("Network.enable")
            capture.send("Network.setCacheDisabled", {"cacheDisabled": True})
            capture.navigate(url + "?shots=1&size=32x24&no-sound&frames=1")
            capture.wait_for("document.title === 'tarnis: done'", timeout=300)
            result = capture.evaluate("window.tarnisResult")
            if "1" not in result.get("shots", {}):
                fail("offline, the capture link gave %r" % (result,))
            for tab in (page, capture):
                browser.send("Target.closeTarget", {"targetId": tab.target})

            # Another version: a changed page and script, the site made again under another number.
            with open(os.path.join(copy, "index.html")) as f:
                page_text = f.read()
            with open(os.path.join(copy, "index.html"), "w") as f:
                f.write(page_text.replace("</head>", MARK + "\n</head>"))
            with open(os.path.join(copy, "page.js"), "a") as f:
                f.write("\nwindow.tarnisSecondVersion = true;\n")
            subprocess.run([sys.executable, os.path.join(ROOT, "packaging", "web", "site.py"), copy, "0.0.1"],
                           check=True)
            second = worker_version(copy)
            with chromium.Site(copy, port=port) as site:
                # The visit that finds it is served the old version, whole, while the new one is
                # fetched beside it.
                page = browser.open(site.url("index.html"))
                card_go_button(page)
                page.wait_for(WORKER_WAITING, timeout=120)
                if page.evaluate(SERVED) != [False, False]:
                    fail("the visit that found the new version was served %r of it" % page.evaluate(SERVED))
                browser.send("Target.closeTarget", {"targetId": page.target})
                # Once that page has closed a visit is served the new version, whole (the first
                # visit after the close may still come before the new worker takes over: the old
                # one serves it then, whole too).
                for visit in range(5):
                    page = browser.open(site.url("index.html"))
                    card_go_button(page)
                    served = page.evaluate(SERVED)
                    if served[0] != served[1]:
                        fail("a page was served two versions' files (new page, new script: %r)" % served)
                    if served[0]:
                        break
                    browser.send("Target.closeTarget", {"targetId": page.target})
                    time.sleep(1)
                else:
                    fail("no visit after the old pages closed was served the new version")
                # The old version's files go at a visit once no page opened with them is open.
                page.wait_for(WORKER_ACTIVE, timeout=60)
                page.navigate(site.url("index.html"))
                card_go_button(page)
                if page.evaluate(KEPT) != [second]:
                    fail("after the new version took over the worker keeps %r, not only %s"
                         % (page.evaluate(KEPT), second))
    print("offline: installable; the card, the show and a capture without the network; a new version "
          "replaced the old whole (%s, then %s)" % (first, second))


# Each case, and the programs it needs besides the site (skipped without them).
CASES = {
    "webkit": (case_webkit, [webkit.DRIVER, webkit.MINIBROWSER, webkit.XVFB]),
    "phone": (case_phone, [chromium.CHROMIUM]),
    "offline": (case_offline, [chromium.CHROMIUM]),
}


def main():
    web_test.run_case(CASES, "site_test.py")


if __name__ == "__main__":
    main()
