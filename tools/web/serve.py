#!/usr/bin/env python3
"""Serves the browser build (build/web) on this machine and prints the address.

    tools/web/serve.py [--dir build/web] [--host 127.0.0.1] [--port 8080]

Only this machine can reach it unless --host says otherwise (0.0.0.0 for a phone on the
same network). --port 0 takes any free port; the address line tells which. Files go
out with their right types (.wasm as application/wasm, which streaming compilation
needs) and are never cached, so a rebuilt game is what the next reload gets.
"""
import argparse
import functools
import http.server
import os
import sys

TYPES = {
    ".wasm": "application/wasm",
    ".js": "text/javascript",
    ".data": "application/octet-stream",
    ".html": "text/html",
    ".css": "text/css",
    ".svg": "image/svg+xml",
    ".json": "application/json",
    ".txt": "text/plain",
}


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map, **TYPES}

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):  # one quiet line per request, on stderr
        if os.environ.get("THUMPEROO_SERVE_LOG"):
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--dir", default="build/web")
    parser.add_argument("--host", default="127.0.0.1")
    parser.add_argument("--port", type=int, default=8080)
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.dir, "index.html")):
        sys.exit(f"serve: {args.dir}/index.html is missing; build it first with: make web")
    handler = functools.partial(Handler, directory=args.dir)
    with http.server.ThreadingHTTPServer((args.host, args.port), handler) as server:
        host, port = server.server_address[:2]
        shown = "localhost" if host in ("127.0.0.1", "::1") else host
        print(f"Serving {args.dir} at http://{shown}:{port}/  (Ctrl+C stops)", flush=True)
        try:
            server.serve_forever()
        except KeyboardInterrupt:
            pass


if __name__ == "__main__":
    main()
