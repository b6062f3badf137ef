#!/usr/bin/env python3
"""The page server serves the page folder and nothing else: run by ctest
(web_server) against a small page folder with links in and out of it."""
import gzip
import http.client
import importlib.util
import os
import socket
import sys
import tempfile
import threading
import time
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
spec = importlib.util.spec_from_file_location("serve", os.path.join(HERE, "..", "..", "tools", "web", "serve.py"))
serve = importlib.util.module_from_spec(spec)
spec.loader.exec_module(serve)


class PageServerTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        os.environ["BW_SERVE_QUIET"] = "1"
        cls.tmp = tempfile.TemporaryDirectory()
        top = cls.tmp.name
        page = os.path.join(top, "page")
        os.makedirs(os.path.join(page, "sub"))
        os.makedirs(os.path.join(page, "level", "inner"))
        with open(os.path.join(page, "index.html"), "w") as f:
            f.write("<html>game</html>")
        with open(os.path.join(page, "game.js"), "w") as f:
            f.write("plain();")
        with gzip.open(os.path.join(page, "game.js.gz"), "wt") as f:
            f.write("zipped();")
        with open(os.path.join(page, "level", "index.html"), "w") as f:
            f.write("<html>level</html>")
        with open(os.path.join(top, "secret.txt"), "w") as f:
            f.write("not for the page")
        os.symlink(os.path.join(top, "secret.txt"), os.path.join(page, "out.txt"))
        os.symlink(top, os.path.join(page, "outdir"))
        os.symlink(os.path.join(page, "game.js"), os.path.join(page, "alias.js"))
        cls.idle = 0.5
        handler = type("TestHandler", (serve.make_handler(page),), {"timeout": cls.idle})
        cls.server = serve.Server(("127.0.0.1", 0), handler, workers=4)
        cls.port = cls.server.server_address[1]
        cls.thread = threading.Thread(target=cls.server.serve_forever, daemon=True)
        cls.thread.start()

    @classmethod
    def tearDownClass(cls):
        cls.server.shutdown()
        cls.server.server_close()
        cls.tmp.cleanup()

    def get(self, path, gzip_ok=False):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        conn.putrequest("GET", path, skip_accept_encoding=True)
        if gzip_ok:
            conn.putheader("Accept-Encoding", "gzip")
        conn.endheaders()
        reply = conn.getresponse()
        body = reply.read()
        conn.close()
        return reply, body

    def test_paths(self):
        cases = [
            # path, status, body (None: not checked)
            ("/", 200, b"<html>game</html>"),
            ("/index.html", 200, b"<html>game</html>"),
            ("/game.js", 200, b"plain();"),
            ("/alias.js", 200, b"plain();"),           # a link that stays inside
            ("/level/", 200, b"<html>level</html>"),
            ("/sub/", 404, None),                      # no listing of a folder without a page
            ("/level/inner/", 404, None),
            ("/missing.js", 404, None),
            ("/out.txt", 404, None),                   # a link out of the page folder
            ("/outdir/secret.txt", 404, None),
            ("/outdir/", 404, None),
            ("/../secret.txt", 400, None),
            ("/%2e%2e/secret.txt", 400, None),
            ("/level/..%2f..%2fsecret.txt", 400, None),
            ("/%00", 400, None),
            ("/game.js%00.html", 400, None),
            ("/a%5c..%5csecret.txt", 400, None),
            ("/%ff", 400, None),
        ]
        for path, status, body in cases:
            with self.subTest(path=path):
                reply, got = self.get(path)
                self.assertEqual(reply.status, status)
                if body is not None:
                    self.assertEqual(got, body)
                self.assertNotIn(b"not for the page", got)

    def test_gzip_copy_goes_to_browsers_that_take_it(self):
        reply, body = self.get("/game.js", gzip_ok=True)
        self.assertEqual(reply.getheader("Content-Encoding"), "gzip")
        self.assertEqual(gzip.decompress(body), b"zipped();")
        self.assertTrue(reply.getheader("Content-Type").startswith("text/javascript"))

    def test_idle_connections_are_closed_and_others_still_served(self):
        # More idle connections than the pool has threads: each is closed
        # after the idle time, and a request after them is still answered.
        idle = [socket.create_connection(("127.0.0.1", self.port)) for _ in range(6)]
        start = time.monotonic()
        try:
            for s in idle:
                s.settimeout(10)
                self.assertEqual(s.recv(1), b"")  # closed by the server
        finally:
            for s in idle:
                s.close()
        self.assertLess(time.monotonic() - start, 8)
        reply, body = self.get("/game.js")
        self.assertEqual((reply.status, body), (200, b"plain();"))

    def test_keep_alive_serves_several_requests_on_one_connection(self):
        conn = http.client.HTTPConnection("127.0.0.1", self.port, timeout=5)
        for _ in range(3):
            conn.request("GET", "/game.js")
            reply = conn.getresponse()
            self.assertEqual(reply.read(), b"plain();")
        conn.close()


if __name__ == "__main__":
    unittest.main(verbosity=1)
