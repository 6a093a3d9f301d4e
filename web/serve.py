#!/usr/bin/env python3
"""Serves the game's page on this machine only (127.0.0.1).

    serve.py [--port N] SITE [EXTRA]

SITE is the page's build directory: only the page's own files are served
from it (index.html, .js, .wasm, .data, the service worker sw.js, the
manifest and its icons), not the build tree around them.
EXTRA, when given, is a directory whose files are served as well (the
tests put recordings there). --port 0 takes a free port; the first line
printed names the port taken.
"""
import argparse
import functools
import http.server
import os
import sys

PAGE_FILES = {"index.html", "index.js", "index.wasm", "index.data", "sw.js", "manifest.webmanifest",
              "icon-192.png", "icon-512.png"}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".rec": "text/plain",
        ".webmanifest": "application/manifest+json",
        ".png": "image/png",
    }

    def __init__(self, *args, site, extra, **kwargs):
        self.site = site
        self.extra = extra
        super().__init__(*args, directory=site, **kwargs)

    def translate_path(self, path):
        name = path.split("?", 1)[0].split("#", 1)[0].lstrip("/") or "index.html"
        if "/" in name or name.startswith("."):
            return os.path.join(self.site, ".missing")
        if name in PAGE_FILES:
            return os.path.join(self.site, name)
        if self.extra is not None:
            return os.path.join(self.extra, name)
        return os.path.join(self.site, ".missing")

    def end_headers(self):
        # A rebuilt page is fetched anew, not taken from the HTTP cache; the
        # service worker keeps its own copy, by the build's version.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        sys.stderr.write("%s\n" % (format % args))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8021)
    parser.add_argument("site")
    parser.add_argument("extra", nargs="?")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.site, "index.html")):
        sys.exit("serve.py: no index.html in %s" % options.site)
    handler = functools.partial(Handler, site=os.path.abspath(options.site),
                                extra=os.path.abspath(options.extra) if options.extra else None)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    print("serving the page on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
