#!/usr/bin/env python3
"""Serves the game's page on this machine only (127.0.0.1).

    serve.py [--port N] SITE [EXTRA]

SITE is the page's build directory: only the page's own files are served
from it (index.html, .js, .wasm, .data, the service worker sw.js, the
manifest and its icons), not the build tree around them.
EXTRA, when given, is a directory whose files are served as well (the
tests put recordings there); a link there to anything outside it is not
followed. --port 0 takes a free port; the first line printed names the
port taken. Request lines are logged with control characters and bytes
past ASCII escaped.
"""
import argparse
import functools
import http.server
import os
import sys

PAGE_FILES = {"index.html", "index.js", "index.wasm", "index.data", "sw.js", "manifest.webmanifest",
              "icon-192.png", "icon-512.png"}


def inside(directory, name):
    """The file NAME in DIRECTORY with its links resolved, or None when it
    is a link to anything outside DIRECTORY."""
    real = os.path.realpath(os.path.join(directory, name))
    if os.path.commonpath([real, directory]) != directory:
        return None
    return real


def escaped(text):
    """TEXT with control characters, DEL, bytes past ASCII and the
    backslash written as \\xNN (\\uNNNN past U+00FF), so that a log line
    is one line of plain characters."""
    out = []
    for c in text:
        code = ord(c)
        if 0x20 <= code < 0x7F and c != "\\":
            out.append(c)
        elif code <= 0xFF:
            out.append("\\x%02x" % code)
        else:
            out.append("\\u%04x" % code if code <= 0xFFFF else "\\U%08x" % code)
    return "".join(out)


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
        missing = os.path.join(self.site, ".missing")
        if "/" in name or name.startswith("."):
            return missing
        if name in PAGE_FILES:
            return inside(self.site, name) or missing
        if self.extra is not None:
            return inside(self.extra, name) or missing
        return missing

    def end_headers(self):
        # A rebuilt page is fetched anew, not taken from the HTTP cache; the
        # service worker keeps its own copy, by the build's version.
        self.send_header("Cache-Control", "no-cache")
        super().end_headers()

    def log_message(self, format, *args):
        # The request line is the client's: any local program may put
        # escape sequences there, which must not reach the terminal raw.
        sys.stderr.write("%s\n" % escaped(format % args))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--port", type=int, default=8021)
    parser.add_argument("site")
    parser.add_argument("extra", nargs="?")
    options = parser.parse_args()
    if not os.path.isfile(os.path.join(options.site, "index.html")):
        sys.exit("serve.py: no index.html in %s" % options.site)
    handler = functools.partial(Handler, site=os.path.realpath(options.site),
                                extra=os.path.realpath(options.extra) if options.extra else None)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", options.port), handler)
    print("serving the page on http://127.0.0.1:%d/" % server.server_address[1], flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
