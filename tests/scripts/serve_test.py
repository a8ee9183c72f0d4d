#!/usr/bin/env python3
"""scripts/serve.py as a browser and an idle client meet it."""
import http.client
import os
import socket
import subprocess
import sys
import tempfile
import time
import unittest

SERVE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "scripts", "serve.py")


class Served(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.tmp = tempfile.TemporaryDirectory(prefix="ornel-serve-")
        root = cls.tmp.name
        site = os.path.join(root, "site")
        outside = os.path.join(root, "outside")
        os.makedirs(os.path.join(site, "inner"))
        os.makedirs(outside)
        for path, text in [
            (os.path.join(site, "index.html"), "<p>page</p>"),
            (os.path.join(site, "a.txt"), "inside"),
            (os.path.join(outside, "secret.txt"), "secret"),
            (os.path.join(outside, "secret.txt.gz"), "packed secret"),
            (os.path.join(outside, "index.html"), "secret page"),
        ]:
            with open(path, "w") as f:
                f.write(text)
        os.symlink(os.path.join(outside, "secret.txt"), os.path.join(site, "link.txt"))
        os.symlink("../outside", os.path.join(site, "linkdir"))
        os.symlink("../a.txt", os.path.join(site, "inner", "ok.txt"))
        os.symlink(os.path.join(outside, "secret.txt.gz"), os.path.join(site, "a.txt.gz"))
        cls.server = subprocess.Popen(
            [sys.executable, SERVE, site, "--port", "0", "--local", "--quiet", "--idle-timeout", "1"],
            stdout=subprocess.PIPE, text=True)
        line = cls.server.stdout.readline()
        cls.port = int(line.rsplit(":", 1)[1])

    @classmethod
    def tearDownClass(cls):
        cls.server.terminate()
        cls.server.wait()
        cls.server.stdout.close()
        cls.tmp.cleanup()

    def get(self, path, gzip=False):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=10)
        connection.request("GET", path, headers={"Accept-Encoding": "gzip"} if gzip else {})
        response = connection.getresponse()
        body = response.read().decode()
        connection.close()
        return response.status, response.getheader("Content-Encoding"), body

    def test_only_files_whose_real_location_is_inside_the_site_are_served(self):
        cases = [
            ("/a.txt", False, 200, "inside"),
            ("/inner/ok.txt", False, 200, "inside"),  # a link that stays inside
            ("/link.txt", False, 404, None),
            ("/linkdir/secret.txt", False, 404, None),
            ("/linkdir/", False, 404, None),
            ("/linkdir/index.html", False, 404, None),
            ("/inner/../../outside/secret.txt", False, 404, None),
        ]
        for path, gzip, status, body in cases:
            with self.subTest(path=path):
                got_status, _, got_body = self.get(path, gzip)
                self.assertEqual(got_status, status)
                if body is not None:
                    self.assertEqual(got_body, body)
                self.assertNotIn("secret", got_body)

    def test_a_packed_copy_linked_from_outside_is_not_used(self):
        status, encoding, body = self.get("/a.txt", gzip=True)
        self.assertEqual(status, 200)
        self.assertIsNone(encoding)
        self.assertEqual(body, "inside")

    def test_an_idle_connection_is_closed(self):
        # Nothing at all, and a request whose headers never end.
        for request in [b"", b"GET /a.txt HTTP/1.1\r\nHost: x\r\n"]:
            with self.subTest(request=request):
                with socket.create_connection(("127.0.0.1", self.port), timeout=10) as s:
                    s.sendall(request)
                    start = time.monotonic()
                    while s.recv(65536):  # raises after 10 s if the server keeps it open
                        pass
                    self.assertLess(time.monotonic() - start, 8)


if __name__ == "__main__":
    unittest.main()
