#!/usr/bin/env python3
"""Draws the game's few pictures into content/textures/ as PNG files.

Run again after changing a drawing: python3 scripts/make_textures.py. The output is checked in.
"""
import os
import struct
import zlib

OUT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "content", "textures")


def write_png(name, width, height, pixel):
    """pixel(x, y) -> (r, g, b, a) in 0..255, y from the top."""
    rows = b"".join(b"\0" + b"".join(bytes(pixel(x, y)) for x in range(width)) for y in range(height))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    png = b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
    png += chunk(b"IDAT", zlib.compress(rows, 9)) + chunk(b"IEND", b"")
    with open(os.path.join(OUT, name), "wb") as f:
        f.write(png)


def coverage(distance):
    """Antialiased edge: 1 inside, 0 outside, over one pixel."""
    return max(0.0, min(1.0, 0.5 - distance))


def switch(on):
    """A rounded track with a round knob: green with the knob right when on, grey with it left when off."""
    w, h = 192, 96
    r = h / 2
    track = (83, 216, 106) if on else (178, 182, 194)
    knob_x = w - r if on else r
    def pixel(x, y):
        px, py = x + 0.5, y + 0.5
        cx = min(max(px, r), w - r)
        t = coverage(((px - cx) ** 2 + (py - r) ** 2) ** 0.5 - r)
        k = coverage(((px - knob_x) ** 2 + (py - r) ** 2) ** 0.5 - (r - 9))
        colour = [int(track[i] * (1 - k) + 255 * k) for i in range(3)]
        return colour + [int(255 * max(t, k))]
    return w, h, pixel


def main():
    os.makedirs(OUT, exist_ok=True)
    write_png("switch_on.png", *switch(True))
    write_png("switch_off.png", *switch(False))


if __name__ == "__main__":
    main()
