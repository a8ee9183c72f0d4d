#!/usr/bin/env python3
"""Serves the web build: a small static server with the right types.

Files are answered gzip-compressed where the browser accepts it and a .gz
copy lies beside them; nothing is cached by the browser's own cache (the
page's service worker keeps the offline copy). Only files whose real
location is inside the site are served: a symbolic link out of it is not
found. A connection that sends nothing for a while is closed. Standard
library only.
"""
import argparse
import http.server
import os
import sys
from functools import partial

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".webmanifest": "application/manifest+json",
    ".png": "image/png",
    ".json": "application/json",
    ".txt": "text/plain; charset=utf-8",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-cache")
        self.send_header("X-Content-Type-Options", "nosniff")
        super().end_headers()

    def setup(self):
        # Read by the socket set-up: every wait for the client is bounded.
        self.timeout = self.server.idle_timeout
        super().setup()

    def inside_site(self, path):
        root = os.path.realpath(self.directory)
        real = os.path.realpath(path)
        return real == root or real.startswith(root + os.sep)

    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            if not self.path.split("?", 1)[0].endswith("/"):
                if not self.inside_site(path):
                    self.send_error(404, "File not found")
                    return None
                return super().send_head()  # redirects to the folder's address
            path = os.path.join(path, "index.html")
        if not self.inside_site(path):
            self.send_error(404, "File not found")
            return None
        packed = path + ".gz"
        accepts = "gzip" in self.headers.get("Accept-Encoding", "")
        if not (accepts and os.path.isfile(path) and os.path.isfile(packed) and self.inside_site(packed)):
            return super().send_head()
        try:
            f = open(packed, "rb")
        except OSError:
            return super().send_head()
        self.send_response(200)
        self.send_header("Content-Type", self.guess_type(path))
        self.send_header("Content-Encoding", "gzip")
        self.send_header("Vary", "Accept-Encoding")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.end_headers()
        return f

    def log_message(self, format, *args):
        if not self.server.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("folder", help="the site to serve (build/web/site)")
    parser.add_argument("--port", type=int, default=8080, help="0 picks a free one")
    parser.add_argument("--next-free", action="store_true", help="try the next ports when this one is taken")
    parser.add_argument("--local", action="store_true", help="serve on 127.0.0.1 only, not on every interface")
    parser.add_argument("--quiet", action="store_true", help="no line per request")
    parser.add_argument("--idle-timeout", type=float, default=30,
                        help="seconds a connection may send nothing before it is closed (default 30)")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.folder, "index.html")):
        print(f"serve: no index.html in {args.folder}", file=sys.stderr)
        return 2
    host = "127.0.0.1" if args.local else "0.0.0.0"
    handler = partial(Handler, directory=args.folder)
    server = None
    tries = 20 if args.next_free and args.port != 0 else 1
    for port in range(args.port, args.port + tries):
        try:
            server = http.server.ThreadingHTTPServer((host, port), handler)
            break
        except OSError as e:
            problem = f"serve: cannot listen on {host}:{port}: {e.strerror}"
    if server is None:
        print(problem, file=sys.stderr)
        return 2
    server.quiet = args.quiet
    server.idle_timeout = args.idle_timeout
    print(f"serving {args.folder} on {host}:{server.server_address[1]}", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())
