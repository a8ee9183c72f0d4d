#!/usr/bin/env python3
"""Assembles the web site from the page's sources and the built module.

Draws the home-screen icons, names the service worker's cache after the
build's contents (a new build replaces the old offline copy), and writes a
gzip copy of every file beside it for the server. Standard library only.
"""
import argparse
import gzip
import hashlib
import shutil
import struct
import sys
import zlib
from pathlib import Path

BACKGROUND = (0x1B, 0x28, 0x38)
ROAD = (0x3A, 0x4A, 0x5E)
LINE = (0xF4, 0xF1, 0xE8)
RUNNER = (0xF4, 0xC5, 0x42)


def png(width, height, pixel):
    """PNG bytes of an RGB image; pixel(x, y) gives each colour."""
    rows = bytearray()
    for y in range(height):
        rows.append(0)
        for x in range(width):
            rows.extend(pixel(x, y))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", width, height, 8, 2, 0, 0, 0)
    return b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(bytes(rows), 9)) + chunk(b"IEND", b"")


def icon(size):
    """A road running into the distance with a runner on it, in the safe
    centre that maskable icons keep."""
    s = float(size)

    def pixel(x, y):
        u, v = x / s, y / s
        # The road narrows towards the horizon at v = 0.25.
        if v > 0.25:
            half = 0.06 + (v - 0.25) * 0.5
            if abs(u - 0.5) < half:
                if abs(u - 0.5) < 0.012 + (v - 0.25) * 0.02 and int((v - 0.25) * 18) % 2 == 0:
                    return LINE
                # The runner: a disc for the head, a bar for the body.
                if (u - 0.5) ** 2 + (v - 0.46) ** 2 < 0.045 ** 2:
                    return RUNNER
                if abs(u - 0.5) < 0.05 and 0.5 < v < 0.68:
                    return RUNNER
                return ROAD
        return BACKGROUND

    return png(size, size, pixel)


def build_id(paths):
    digest = hashlib.sha256()
    for path in paths:
        digest.update(path.name.encode())
        digest.update(path.read_bytes())
    return digest.hexdigest()[:16]


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("--module", required=True, type=Path, help="folder of ornel.js and ornel.wasm")
    parser.add_argument("--page", required=True, type=Path, help="the page's sources")
    parser.add_argument("--out", required=True, type=Path)
    args = parser.parse_args()

    out = args.out
    if out.exists():
        shutil.rmtree(out)
    out.mkdir(parents=True)
    for name in ("ornel.js", "ornel.wasm"):
        shutil.copyfile(args.module / name, out / name)
    for name in ("index.html", "manifest.webmanifest"):
        shutil.copyfile(args.page / name, out / name)
    for size in (192, 512):
        (out / f"icon-{size}.png").write_bytes(icon(size))

    served = [out / n for n in ("index.html", "ornel.js", "ornel.wasm", "manifest.webmanifest", "icon-192.png", "icon-512.png")]
    worker = (args.page / "sw.js").read_text().replace("@BUILD@", build_id(served))
    (out / "sw.js").write_text(worker)

    total = 0
    for path in sorted(out.iterdir()):
        data = path.read_bytes()
        packed = gzip.compress(data, 9, mtime=0)
        (out / (path.name + ".gz")).write_bytes(packed)
        if path.name in ("index.html", "ornel.js", "ornel.wasm"):
            total += len(packed)
    (out / "size.txt").write_text(f"{total}\n")
    print(f"web site in {out}: html, js and wasm {total} bytes gzip")
    return 0


if __name__ == "__main__":
    sys.exit(main())
