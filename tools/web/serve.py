#!/usr/bin/env python3
"""Serves the browser build's page folder (tools/web/build.sh makes it).

Files are sent gzipped to browsers that accept it (the .gz copies beside
them), never cached, so a rebuilt game is what a reload gets.
    tools/web/serve.py PAGE_DIR [--port N] [--bind ADDRESS]
"""
import argparse
import functools
import http.server
import os
import socket
import sys

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
}


class PageHandler(http.server.SimpleHTTPRequestHandler):
    def send_head(self):
        path = self.translate_path(self.path)
        if os.path.isdir(path):
            path = os.path.join(path, "index.html")
        kind = TYPES.get(os.path.splitext(path)[1])
        gz = path + ".gz"
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        if kind is None or not os.path.isfile(path):
            return super().send_head()
        send = gz if wants_gzip and os.path.isfile(gz) else path
        f = open(send, "rb")
        self.send_response(200)
        self.send_header("Content-Type", kind)
        if send == gz:
            self.send_header("Content-Encoding", "gzip")
        self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        return f

    def log_message(self, fmt, *args):
        if os.environ.get("BW_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


class Server(http.server.ThreadingHTTPServer):
    daemon_threads = True


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on; 0.0.0.0 opens it to phones on the same network")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.page, "index.html")):
        sys.exit(f"serve.py: no page in {args.page} (tools/web/build.sh makes it)")
    handler = functools.partial(PageHandler, directory=args.page)
    try:
        server = Server((args.bind, args.port), handler)
    except OSError as e:
        sys.exit(f"serve.py: cannot listen on {args.bind}:{args.port}: {e.strerror}")
    port = server.server_address[1]
    print(f"Bridgeworks in the browser: http://{args.bind}:{port}/", flush=True)
    if args.bind in ("0.0.0.0", ""):
        try:
            with socket.socket(socket.AF_INET, socket.SOCK_DGRAM) as s:
                s.connect(("192.0.2.1", 9))  # no packet is sent: it only picks the outgoing address
                print(f"From a phone on the same network: http://{s.getsockname()[0]}:{port}/", flush=True)
        except OSError:
            pass
    print("Ctrl+C stops the server.", flush=True)
    try:
        server.serve_forever()
    except KeyboardInterrupt:
        pass


if __name__ == "__main__":
    main()
