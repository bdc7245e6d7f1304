#!/usr/bin/env python3
"""web_pace.py — the browser's figures for docs/PERFORMANCE.md (bench/performance.sh), in headless
Chromium drawing WebGL 2 through Mesa's llvmpipe (tests/web/chromium.py, GL_EGL), at 800 by 600.

  web_pace.py pace MODULE_DIR OUT.tsv [--every N] [--step SCENE]
      show_pace built for the web (show_pace.js, .wasm, .data in MODULE_DIR: the web build's
      target show_pace) run in bench/web/pace.html; writes its TSV, the same lines the native
      show_pace writes, to OUT.tsv and prints what it printed.
  web_pace.py load SITE_DIR OUT.tsv [--runs N]
      the site (dist/web) as a visitor gets it: its size, raw and gzip-compressed; from opening
      the address to the card (window.tarnisCard set), to the page's first byte and to the end of
      the last download before the card; from the click on GO! to the show's first frame (window.tarnisShowFrame 1). Each run in
      a fresh browser with an empty profile, from a local server; the median, lowest and highest
      of N runs (default 5). Writes TSV lines:
        size     RAW_BYTES  GZIP_BYTES          the whole folder
        visit    RAW_BYTES  GZIP_BYTES  FILES   the files a visit fetched
        file     NAME  RAW_BYTES  GZIP_BYTES  FETCHED (1 or 0)
        page     MEDIAN_S  MIN_S  MAX_S  RUNS    (the page's first byte)
        fetched  MEDIAN_S  MIN_S  MAX_S  RUNS    (the last download before the card ended)
        card     MEDIAN_S  MIN_S  MAX_S  RUNS
        go       MEDIAN_S  MIN_S  MAX_S  RUNS
  web_pace.py turns OUT.tsv SITE_DIR... [--scene S]... [--turns N] [--runs R]
      the player's own time in each turn of the page while the show plays: from the page's
      animation frame handing control back to it (the rewind of its waiting stack) to the end
      of the unwind at its next wait, the frame drawn (or the frames caught up) between. For each
      scene (a --scene start option; default the show's start), N turns (default 300) after the
      show's 60th frame, R runs (default 3) of each site taken in turn, so two builds compare in
      the same conditions. Writes TSV lines:
        turn  SITE  SCENE  P10_MS  MEDIAN_MS  P90_MS  TURNS  FRAMES_DRAWN
      (the lowest tenth is the turn without a wait on the GPU process: on a loaded machine the
      median and above mostly measure that wait)
"""
import argparse
import gzip
import os
import shutil
import statistics
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "tests", "web"))
import chromium  # noqa: E402
import web_test  # noqa: E402

# Set on the page before its own script: when the card is there, when GO! was pressed, when the
# show's first frame was drawn, on the page's clock (0 at the navigation's start). The player
# sets window.tarnisShowFrame itself; the card is polled (the player yields to the page between
# its frames, so the poll sees the card in the turn after it was painted).
MARKS = r"""
(() => {
  const marks = window.tarnisBenchMarks = {};
  const check = () => {
    if (marks.card === undefined && window.tarnisCard) marks.card = performance.now();
  };
  setInterval(check, 1);
  const frame = () => { check(); requestAnimationFrame(frame); };
  requestAnimationFrame(frame);
  window.addEventListener("mousedown", () => {
    if (marks.go === undefined && marks.card !== undefined) marks.go = performance.now();
  }, true);
  let shown;
  Object.defineProperty(window, "tarnisShowFrame", {
    configurable: true,
    get: () => shown,
    set: value => {
      shown = value;
      if (value >= 1 && marks.firstFrame === undefined && marks.go !== undefined) marks.firstFrame = performance.now();
    },
  });
})();
"""


def fail(message):
    sys.exit("web_pace.py: " + message)


def pace(args):
    module = [os.path.join(args.module_dir, "show_pace" + ext) for ext in (".js", ".wasm", ".data")]
    for path in module:
        if not os.path.isfile(path):
            fail("no %s (the web build's target show_pace makes it)" % path)
    query = "every=%d" % args.every + ("&step=%s" % args.step if args.step else "")
    with tempfile.TemporaryDirectory(prefix="tarnis-pace-") as site_dir:
        for path in module + [os.path.join(HERE, "web", "pace.html")]:
            shutil.copy(path, site_dir)
        with chromium.Site(site_dir) as site, chromium.Chromium(chromium.GL_EGL) as browser:
            page = browser.open(site.url("pace.html?" + query))
            # The whole show runs in one turn of the page: minutes on a busy machine.
            page.wait_for("document.title === 'show_pace: done'", timeout=3600, interval=1)
            result = page.evaluate("window.tarnisPace")
    if "error" in result:
        fail("show_pace failed in the browser: " + result["error"])
    print(result["output"])
    with open(args.out, "w") as f:
        f.write(result["tsv"])


def compressed_size(path):
    with open(path, "rb") as f:
        return len(gzip.compress(f.read(), compresslevel=6))


def one_visit(site, timeout=300):
    """Seconds from opening the address to the card, and from GO! to the first frame."""
    with chromium.Chromium(chromium.GL_EGL) as browser:
        page = browser.open("about:blank")
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": MARKS})
        page.navigate(site.url("index.html"))
        x, y = web_test.card_go_button(page, timeout=timeout, interval=0.05)
        page.wait_for("window.tarnisBenchMarks.card !== undefined", timeout=timeout, interval=0.05)
        page.click(x, y)
        page.wait_for("window.tarnisBenchMarks.firstFrame !== undefined", timeout=timeout, interval=0.05)
        marks = page.evaluate("window.tarnisBenchMarks")
        # What the page fetched (the page itself and each file after it), and when the last of
        # the downloads before the card ended.
        fetched = page.evaluate("""[performance.getEntriesByType('navigation')[0]]
            .concat(performance.getEntriesByType('resource'))
            .map(e => [e.name.split('?')[0].split('/').pop(), e.responseStart, e.responseEnd])""")
    downloads = [end for _, _, end in fetched if end <= marks["card"]]
    return {"page": fetched[0][1] / 1000.0, "card": marks["card"] / 1000.0, "fetched": max(downloads) / 1000.0,
            "go": (marks["firstFrame"] - marks["go"]) / 1000.0, "files": {name for name, _, _ in fetched}}


def load(args):
    if not os.path.isfile(os.path.join(args.site_dir, "index.html")):
        fail("no web site in %s (packaging/web/build.sh makes it)" % args.site_dir)
    files = sorted(name for name in os.listdir(args.site_dir) if os.path.isfile(os.path.join(args.site_dir, name)))
    sizes = [(name, os.path.getsize(os.path.join(args.site_dir, name)),
              compressed_size(os.path.join(args.site_dir, name))) for name in files]
    visits = []
    with chromium.Site(args.site_dir) as site:
        for run in range(args.runs):
            visit = one_visit(site)
            print("visit %d: the page's first byte after %.3f s, downloads done after %.3f s, the card after %.3f s,"
                  " the first frame %.3f s after GO!" % (run + 1, visit["page"], visit["fetched"], visit["card"], visit["go"]))
            visits.append(visit)
    fetched = set.union(*(v["files"] for v in visits))
    with open(args.out, "w") as f:
        f.write("size\t%d\t%d\n" % (sum(s[1] for s in sizes), sum(s[2] for s in sizes)))
        got = [s for s in sizes if s[0] in fetched]
        f.write("visit\t%d\t%d\t%d\n" % (sum(s[1] for s in got), sum(s[2] for s in got), len(got)))
        for name, raw, packed in sizes:
            f.write("file\t%s\t%d\t%d\t%d\n" % (name, raw, packed, name in fetched))
        for key in ("page", "fetched", "card", "go"):
            values = [v[key] for v in visits]
            f.write("%s\t%.3f\t%.3f\t%.3f\t%d\n" % (key, statistics.median(values), min(values), max(values),
                                                    len(values)))


# Set on the page before its own script: each turn's start (the page's animation frame resolves
# the player's wait) and end (a microtask after the next wait, which runs once the unwind is over).
TURNS = r"""
(() => {
  const t = window.tarnisTurns = { busy: [], firstFrame: 0, lastFrame: 0, limit: %d };
  let resumed = null;
  Object.defineProperty(window, "tarnisPage", { configurable: true, set(page) {
    const wait = page.waitFrame.bind(page);
    page.waitFrame = milliseconds => {
      if (resumed !== null && window.tarnisShowFrame > 60 && t.busy.length < t.limit) {
        const began = resumed;
        queueMicrotask(() => t.busy.push(performance.now() - began));
        if (!t.firstFrame) t.firstFrame = window.tarnisShowFrame;
        t.lastFrame = window.tarnisShowFrame;
      }
      resumed = null;
      return wait(milliseconds).then(() => { resumed = performance.now(); });
    };
    Object.defineProperty(window, "tarnisPage", { value: page, writable: true, configurable: true });
  }});
})();
"""


def one_show(site, scene, turns, timeout=300):
    """The player's busy milliseconds in each of TURNS turns, and the frames drawn meanwhile."""
    with chromium.Chromium(chromium.GL_EGL) as browser:
        page = browser.open("about:blank")
        page.send("Page.addScriptToEvaluateOnNewDocument", {"source": TURNS % turns})
        page.navigate(site.url("index.html" + ("?scene=" + scene if scene else "")))
        x, y = web_test.card_go_button(page, timeout=timeout, interval=0.05)
        page.click(x, y)
        page.wait_for("window.tarnisTurns.busy.length >= %d" % turns, timeout=timeout, interval=0.5)
        t = page.evaluate("window.tarnisTurns")
    return t["busy"], t["lastFrame"] - t["firstFrame"]


def turns(args):
    for site_dir in args.site_dir:
        if not os.path.isfile(os.path.join(site_dir, "index.html")):
            fail("no web site in %s (packaging/web/build.sh makes it)" % site_dir)
    results = {}
    for run in range(args.runs):
        for scene in args.scene or [""]:
            # Each run takes the sites in the other order: what the machine's load does to the
            # first and the last of them falls on every site alike.
            for site_dir in (args.site_dir if run % 2 == 0 else args.site_dir[::-1]):
                with chromium.Site(site_dir) as site:
                    busy, frames = one_show(site, scene, args.turns)
                entry = results.setdefault((site_dir, scene), {"busy": [], "frames": 0})
                entry["busy"] += busy
                entry["frames"] += frames
                print("run %d, %s, scene %s: median %.2f ms a turn over %d turns, %d frames drawn"
                      % (run + 1, site_dir, scene or "1", statistics.median(busy), len(busy), frames))
    with open(args.out, "w") as f:
        for (site_dir, scene), entry in results.items():
            busy = sorted(entry["busy"])
            f.write("turn\t%s\t%s\t%.3f\t%.3f\t%.3f\t%d\t%d\n"
                    % (site_dir, scene or "1", busy[int(0.1 * (len(busy) - 1))], statistics.median(busy),
                       busy[int(0.9 * (len(busy) - 1))], len(busy), entry["frames"]))


def main():
    parser = argparse.ArgumentParser(description="The browser's figures for the performance page.")
    sub = parser.add_subparsers(dest="what", required=True)
    p = sub.add_parser("pace", help="show_pace in the browser")
    p.add_argument("module_dir")
    p.add_argument("out")
    p.add_argument("--every", type=int, default=5)
    p.add_argument("--step")
    p = sub.add_parser("load", help="the site's size and load times")
    p.add_argument("site_dir")
    p.add_argument("out")
    p.add_argument("--runs", type=int, default=5)
    p = sub.add_parser("turns", help="the player's own time in each turn of the page")
    p.add_argument("out")
    p.add_argument("site_dir", nargs="+")
    p.add_argument("--scene", action="append")
    p.add_argument("--turns", type=int, default=300)
    p.add_argument("--runs", type=int, default=3)
    args = parser.parse_args()
    if not os.path.exists(chromium.CHROMIUM):
        fail("no Chromium at " + chromium.CHROMIUM)
    {"pace": pace, "load": load, "turns": turns}[args.what](args)


if __name__ == "__main__":
    main()
