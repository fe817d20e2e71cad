#!/usr/bin/env python3
"""Renders the play view of every main-mode level into one picture: 8 rows (worlds) of 7 tiles
(stages), each labelled "world-stage", for a designer to see the whole game at once.

    python3 tools/contact_sheet.py [OUT.png] [--build DIR] [--jobs N]

Each level is started from a fresh store of its own at its world and stage, tapped to play, and
taken 3 seconds later, once the camera has flown in; the game renders it offscreen.
"""

import argparse
import os
import struct
import subprocess
import sys
import tempfile
import zlib
from concurrent.futures import ThreadPoolExecutor

ROOT = os.path.dirname(os.path.dirname(os.path.abspath(__file__)))
WORLDS, STAGES = 8, 7
SHRINK = 4                  # 540 x 960 screens become 135 x 240 tiles
LABEL = 22                  # pixels of label strip under each tile
GAP = 6
BACK = (27, 27, 47)
TAP = "30 down 270 430\n32 up 270 430\n"

# 3 x 5 digits and a dash, one string of rows per glyph.
GLYPHS = {
    "0": "111101101101111", "1": "010110010010111", "2": "111001111100111", "3": "111001111001111",
    "4": "101101111001001", "5": "111100111001111", "6": "111100111101111", "7": "111001001001001",
    "8": "111101111101111", "9": "111101111001111", "-": "000000111000000",
}


def read_bmp(path):
    d = open(path, "rb").read()
    off, = struct.unpack_from("<I", d, 10)
    w, h = struct.unpack_from("<ii", d, 18)
    bpp, = struct.unpack_from("<H", d, 28)
    step = bpp // 8
    stride = (w * step + 3) & ~3
    rows = []
    for y in range(abs(h)):
        src = y if h < 0 else abs(h) - 1 - y  # bottom-up unless the height is negative
        rows.append(d[off + src * stride: off + src * stride + w * step])
    return w, abs(h), step, rows


def shrink(w, h, step, rows):
    """Every SHRINK-th pixel of every SHRINK-th row as RGB; BMP stores blue first."""
    out = []
    for y in range(0, h - h % SHRINK, SHRINK):
        r = rows[y]
        b, g, red = r[0::step * SHRINK], r[1::step * SHRINK], r[2::step * SHRINK]
        n = w // SHRINK
        line = bytearray(n * 3)
        line[0::3], line[1::3], line[2::3] = red[:n], g[:n], b[:n]
        out.append(line)
    return out


def render(binary, w, s, out):
    with tempfile.TemporaryDirectory() as data:
        tap = os.path.join(data, "tap.txt")
        with open(tap, "w") as f:
            f.write(TAP)
        env = dict(os.environ, SDL_VIDEODRIVER=os.environ.get("SDL_VIDEODRIVER", "offscreen"), SDL_AUDIODRIVER="dummy")
        cmd = [binary, "--data-dir", data, "--scene", "MainMode", "--set-int", "WorldNumber=%d" % w,
               "--set-int", "SubProgress=%d" % s, "--set-int", "Progress=%d" % ((w - 1) * STAGES + s),
               "--input", tap, "--screenshot", out, "--after", "3"]
        r = subprocess.run(cmd, env=env, capture_output=True, text=True)
        if r.returncode != 0 or not os.path.exists(out):
            raise RuntimeError("world %d stage %d: %s" % (w, s, (r.stderr or r.stdout).strip()))


def write_png(path, rows, w, h):
    raw = b"".join(b"\x00" + bytes(r) for r in rows)

    def chunk(tag, data):
        c = struct.pack(">I", len(data)) + tag + data
        return c + struct.pack(">I", zlib.crc32(tag + data) & 0xFFFFFFFF)
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)) +
                chunk(b"IDAT", zlib.compress(raw, 6)) + chunk(b"IEND", b""))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("out", nargs="?", default="contact_sheet.png")
    ap.add_argument("--build", default=os.path.join(ROOT, "build"))
    ap.add_argument("--jobs", type=int, default=4)
    a = ap.parse_args()
    binary = os.path.join(a.build, "rubblecity")
    with tempfile.TemporaryDirectory() as shots:
        jobs = [(w, s, os.path.join(shots, "w%ds%d.bmp" % (w, s))) for w in range(1, WORLDS + 1)
                for s in range(1, STAGES + 1)]
        with ThreadPoolExecutor(a.jobs) as pool:
            for f in [pool.submit(render, binary, w, s, out) for w, s, out in jobs]:
                f.result()
        tiles = {(w, s): shrink(*read_bmp(out)) for w, s, out in jobs}
    tw, th = len(tiles[(1, 1)][0]) // 3, len(tiles[(1, 1)])
    W = GAP + STAGES * (tw + GAP)
    H = GAP + WORLDS * (th + LABEL + GAP)
    sheet = [bytearray(bytes(BACK) * W) for _ in range(H)]
    for (w, s), tile in tiles.items():
        x0, y0 = GAP + (s - 1) * (tw + GAP), GAP + (w - 1) * (th + LABEL + GAP)
        for y, line in enumerate(tile):
            sheet[y0 + y][x0 * 3:(x0 + tw) * 3] = line[:tw * 3]
        # The label, white on the dark strip, 3 pixels to a glyph pixel.
        text, px = "%d-%d" % (w, s), 3
        lx = x0 + (tw - len(text) * 4 * px) // 2
        ly = y0 + th + (LABEL - 5 * px) // 2
        for k, ch in enumerate(text):
            for gy in range(5):
                for gx in range(3):
                    if GLYPHS[ch][gy * 3 + gx] == "1":
                        for dy in range(px):
                            row = sheet[ly + gy * px + dy]
                            for dx in range(px):
                                x = lx + (k * 4 + gx) * px + dx
                                row[x * 3:x * 3 + 3] = b"\xff\xff\xff"
    write_png(a.out, sheet, W, H)
    print("contact sheet: %s (%d x %d, %d levels)" % (a.out, W, H, len(tiles)))


if __name__ == "__main__":
    sys.exit(main())
