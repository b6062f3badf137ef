#!/usr/bin/env python3
"""Serves the browser build's page folder (tools/web/build.sh makes it).

Files are sent gzipped to browsers that accept it (the .gz copies beside
them), never cached, so a rebuilt game is what a reload gets.
    tools/web/serve.py PAGE_DIR [--port N] [--bind ADDRESS]

Only files inside the page folder are served: no folder listings, no links
that lead out of it, 400 for a path that cannot name a file there. Idle
connections are closed after IDLE_SECONDS, and a fixed pool of threads
serves the connections, so a phone left open (or a port scan) cannot pile
up threads.
"""
import argparse
import concurrent.futures
import http.server
import mimetypes
import os
import socket
import sys
import urllib.parse

TYPES = {
    ".html": "text/html; charset=utf-8",
    ".js": "text/javascript; charset=utf-8",
    ".wasm": "application/wasm",
    ".data": "application/octet-stream",
}
IDLE_SECONDS = 30
WORKERS = 16


class BadPath(ValueError):
    pass


def resolve(root, url_path):
    """The real file a request path names inside `root` (a real path), or
    None when there is no such file there. Raises BadPath for a path that
    cannot name one (a NUL, a backslash, a step up)."""
    path = urllib.parse.unquote(urllib.parse.urlsplit(url_path).path, errors="strict")
    if "\0" in path or "\\" in path or not path.startswith("/"):
        raise BadPath(path)
    parts = [p for p in path.split("/") if p not in ("", ".")]
    if ".." in parts:
        raise BadPath(path)
    full = os.path.realpath(os.path.join(root, *parts))
    if os.path.commonpath([root, full]) != root:
        return None  # a link that leads out of the page folder
    if os.path.isdir(full):
        full = os.path.realpath(os.path.join(full, "index.html"))
        if os.path.commonpath([root, full]) != root:
            return None
    return full if os.path.isfile(full) else None


class PageHandler(http.server.BaseHTTPRequestHandler):
    root = None  # the page folder's real path, set by make_handler
    timeout = IDLE_SECONDS  # seconds a connection may sit without a request
    protocol_version = "HTTP/1.1"

    def do_GET(self):
        self.serve(send_body=True)

    def do_HEAD(self):
        self.serve(send_body=False)

    def serve(self, send_body):
        try:
            path = resolve(self.root, self.path)
        except (BadPath, UnicodeDecodeError):
            self.send_error(400, "Bad path")
            return
        if path is None:
            self.send_error(404, "Not found")
            return
        kind = TYPES.get(os.path.splitext(path)[1]) or mimetypes.guess_type(path)[0] or "application/octet-stream"
        gz = path + ".gz"
        wants_gzip = "gzip" in self.headers.get("Accept-Encoding", "")
        send = gz if wants_gzip and os.path.isfile(gz) else path
        try:
            f = open(send, "rb")
        except OSError:
            self.send_error(404, "Not found")
            return
        with f:
            self.send_response(200)
            self.send_header("Content-Type", kind)
            if send == gz:
                self.send_header("Content-Encoding", "gzip")
            self.send_header("Content-Length", str(os.fstat(f.fileno()).st_size))
            self.send_header("Cache-Control", "no-store")
            self.end_headers()
            if send_body:
                while True:
                    chunk = f.read(1 << 16)
                    if not chunk:
                        break
                    self.wfile.write(chunk)

    def log_message(self, fmt, *args):
        if os.environ.get("BW_SERVE_QUIET") != "1":
            super().log_message(fmt, *args)


def make_handler(page):
    return type("Handler", (PageHandler,), {"root": os.path.realpath(page)})


class Server(http.server.HTTPServer):
    """Connections are handed to a bounded pool of threads; the ones beyond
    it wait in the listen queue instead of each getting a thread."""

    def __init__(self, address, handler, workers=WORKERS):
        super().__init__(address, handler)
        self.pool = concurrent.futures.ThreadPoolExecutor(max_workers=workers)

    def process_request(self, request, client_address):
        self.pool.submit(self.serve_connection, request, client_address)

    def serve_connection(self, request, client_address):
        try:
            self.finish_request(request, client_address)
        except Exception:
            self.handle_error(request, client_address)
        finally:
            self.shutdown_request(request)

    def handle_error(self, request, client_address):
        if os.environ.get("BW_SERVE_QUIET") != "1":
            super().handle_error(request, client_address)

    def server_close(self):
        super().server_close()
        self.pool.shutdown(wait=False, cancel_futures=True)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("page")
    parser.add_argument("--port", type=int, default=8080)
    parser.add_argument("--bind", default="127.0.0.1",
                        help="address to listen on; 0.0.0.0 opens it to phones on the same network")
    args = parser.parse_args()
    if not os.path.isfile(os.path.join(args.page, "index.html")):
        sys.exit(f"serve.py: no page in {args.page} (tools/web/build.sh makes it)")
    try:
        server = Server((args.bind, args.port), make_handler(args.page))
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
    finally:
        server.server_close()


if __name__ == "__main__":
    main()
