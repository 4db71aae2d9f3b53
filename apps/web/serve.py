#!/usr/bin/env python3
"""Serves the web build's page on 127.0.0.1 only.

    serve.py --root build-web/web [--port 8000] [--quiet] [--port-file FILE]

Takes the first free port from --port on (ten tries) and prints the page's
address. --port 0 takes any free port. --port-file writes the port chosen
there (the browser test starts its own server this way). Files are sent
uncompressed and never cached, so a rebuilt page is what the next reload
shows.
"""

import argparse
import functools
import http.server
import os
import sys


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {
        **http.server.SimpleHTTPRequestHandler.extensions_map,
        ".wasm": "application/wasm",
        ".js": "text/javascript",
        ".data": "application/octet-stream",
        ".html": "text/html; charset=utf-8",
    }
    quiet = False

    def end_headers(self):
        self.send_header("Cache-Control", "no-store")
        super().end_headers()

    def log_message(self, format, *args):
        if not self.quiet:
            super().log_message(format, *args)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--root", required=True)
    parser.add_argument("--port", type=int, default=8000)
    parser.add_argument("--quiet", action="store_true")
    parser.add_argument("--port-file")
    args = parser.parse_args()

    root = os.path.abspath(args.root)
    if not os.path.isfile(os.path.join(root, "index.html")):
        sys.exit(f"serve: no page at {root} (build it with scripts/web --build-only)")
    Handler.quiet = args.quiet
    handler = functools.partial(Handler, directory=root)

    server = None
    tries = [0] if args.port == 0 else range(args.port, args.port + 10)
    for port in tries:
        try:
            server = http.server.ThreadingHTTPServer(("127.0.0.1", port), handler)
            break
        except OSError:
            continue
    if server is None:
        sys.exit(f"serve: ports {args.port}..{args.port + 9} are all taken; try --port N")

    port = server.server_address[1]
    if args.port_file:
        with open(args.port_file + ".tmp", "w") as f:
            f.write(f"{port}\n")
        os.replace(args.port_file + ".tmp", args.port_file)
    print(f"web: serving {root} at http://127.0.0.1:{port}/ (Ctrl-C stops)", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
