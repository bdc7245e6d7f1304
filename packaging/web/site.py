#!/usr/bin/env python3
"""site.py SITE_DIR VERSION [--from BUILD_DIR] — the static site's last step.

With --from, SITE_DIR is made anew from the web build in BUILD_DIR and the sources: the page
(index.html, page.js), its web app manifest and icons (our own icon art from desktop/ and the
launcher's), each program's .js and .wasm and their one data package; files an older site had
beside them go. Then, always, the service worker (sw.js, from tools/web/sw.js) is written with
the site's version and its files: VERSION (the project's) and a digest of every file, so that a
rebuild that changes any file is a new version to the worker, even under the same number."""
import hashlib
import json
import os
import re
import shutil
import sys

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
WORKER = "sw.js"


def site_files(build):
    """(source, name in the site) of everything the site holds but its worker."""
    web = os.path.join(ROOT, "tools", "web")
    icons = os.path.join(ROOT, "desktop", "icons")
    return [(os.path.join(web, "index.html"), "index.html"),
            (os.path.join(web, "page.js"), "page.js"),
            (os.path.join(web, "manifest.webmanifest"), "manifest.webmanifest"),
            (os.path.join(ROOT, "data", "launcher", "icon32.png"), "icon-32.png"),
            (os.path.join(icons, "tarnis-128.png"), "icon-128.png"),
            (os.path.join(icons, "tarnis-256.png"), "icon-256.png"),
            (os.path.join(icons, "tarnis.svg"), "icon.svg"),
            (os.path.join(build, "tarnis.js"), "tarnis.js"),
            (os.path.join(build, "tarnis.wasm"), "tarnis.wasm"),
            (os.path.join(build, "tools", "capture", "tarnis-capture.js"), "tarnis-capture.js"),
            (os.path.join(build, "tools", "capture", "tarnis-capture.wasm"), "tarnis-capture.wasm"),
            (os.path.join(build, "tarnis-data.data"), "tarnis-data.data")]


def assemble(build, site):
    files = site_files(build)
    for source, _ in files:
        if not os.path.isfile(source):
            sys.exit("site.py: %s is missing (build the web programs first: packaging/web/build.sh)" % source)
    os.makedirs(site, exist_ok=True)
    keep = {name for _, name in files}
    for name in os.listdir(site):
        path = os.path.join(site, name)
        if name not in keep and os.path.isfile(path):
            os.remove(path)
    for source, name in files:
        shutil.copyfile(source, os.path.join(site, name))


def write_worker(site, version):
    names = sorted(n for n in os.listdir(site) if n != WORKER and os.path.isfile(os.path.join(site, n)))
    if "index.html" not in names:
        sys.exit("site.py: %s has no index.html" % site)
    digest = hashlib.sha256()
    for name in names:
        digest.update(name.encode() + b"\0")
        with open(os.path.join(site, name), "rb") as f:
            digest.update(hashlib.sha256(f.read()).digest())
    settings = {"version": "%s-%s" % (version, digest.hexdigest()[:12]), "files": names}
    with open(os.path.join(ROOT, "tools", "web", WORKER)) as f:
        worker, count = re.subn(r"^const SITE = .*;$", lambda _: "const SITE = %s;" % json.dumps(settings),
                                f.read(), flags=re.M)
    if count != 1:
        sys.exit("site.py: tools/web/%s has no line 'const SITE = ...;' to write the site into" % WORKER)
    with open(os.path.join(site, WORKER), "w") as f:
        f.write(worker)
    return settings["version"]


def main():
    args = sys.argv[1:]
    build = None
    if len(args) == 4 and args[2] == "--from":
        build = args[3]
        args = args[:2]
    if len(args) != 2 or not re.fullmatch(r"[0-9A-Za-z.+~-]+", args[1]):
        sys.exit("usage: site.py SITE_DIR VERSION [--from BUILD_DIR]")
    site, version = args
    if build:
        assemble(build, site)
    write_worker(site, version)


if __name__ == "__main__":
    main()
