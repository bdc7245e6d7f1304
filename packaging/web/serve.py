#!/usr/bin/env python3
"""serve.py FOLDER [PORT] — serves the web build (dist/web) on 127.0.0.1 with Python's own HTTP
server: .wasm as application/wasm, nothing beyond plain files (any static host does the same).
Port 0 or none: a free one. Prints the address to open. The tests use StaticSite too."""
import functools
import http.server
import sys
import threading


class StaticSite:
    """The folder served on 127.0.0.1 in a thread of its own, while in a with block."""

    def __init__(self, folder, port=0, quiet=True):
        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript",
                              ".data": "application/octet-stream",
                              ".webmanifest": "application/manifest+json"}

            def log_message(self, *args):
                if not quiet:
                    super().log_message(*args)

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", port),
                                                      functools.partial(Handler, directory=folder))

    def url(self, path=""):
        return "http://127.0.0.1:%d/%s" % (self.server.server_address[1], path)

    def __enter__(self):
        threading.Thread(target=self.server.serve_forever, daemon=True).start()
        return self

    def __exit__(self, *exc):
        self.server.shutdown()
        self.server.server_close()


def main():
    if len(sys.argv) not in (2, 3) or (len(sys.argv) == 3 and not sys.argv[2].isdigit()):
        sys.exit("usage: serve.py FOLDER [PORT]")
    site = StaticSite(sys.argv[1], int(sys.argv[2]) if len(sys.argv) == 3 else 0, quiet=False)
    print("Serving %s: open %s (Ctrl+C ends)" % (sys.argv[1], site.url("index.html")), flush=True)
    try:
        site.server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
