#!/usr/bin/env python3
"""Draws the well collection's marker textures and the unknown-symbol picture
(white on transparent, so that the actor's colour tints them) as PNG files."""
import math
import struct
import sys
import zlib
from pathlib import Path

SIZE = 32


def png(path, pixels, size=SIZE):
    raw = b"".join(b"\x00" + bytes(pixels[y * size * 4:(y + 1) * size * 4]) for y in range(size))

    def chunk(kind, data):
        body = kind + data
        return struct.pack(">I", len(data)) + body + struct.pack(">I", zlib.crc32(body) & 0xFFFFFFFF)

    header = struct.pack(">IIBBBBB", size, size, 8, 6, 0, 0, 0)
    Path(path).write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9))
                           + chunk(b"IEND", b""))


def draw(test, colour=(255, 255, 255)):
    pixels = [0] * (SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            if test(x + 0.5, y + 0.5):
                pixels[(y * SIZE + x) * 4:(y * SIZE + x) * 4 + 4] = [*colour, 255]
    return pixels


def frame(x, y, inset=1, width=3):
    return inset <= x < SIZE - inset and inset <= y < SIZE - inset and not (
        inset + width <= x < SIZE - inset - width and inset + width <= y < SIZE - inset - width)


def cross(x, y):
    c = SIZE / 2
    return (abs(x - c) < 1.5 or abs(y - c) < 1.5) and (abs(x - c) > 5 or abs(y - c) > 5) or frame(x, y, 0, 2)


def ex(x, y):
    return abs(x - y) < 2.2 or abs(x - (SIZE - y)) < 2.2


def document(x, y):
    return 20 <= x < 30 and 2 <= y < 14 and not (22 <= x < 28 and 4 <= y < 12 and y % 3 != 0)


def photo(x, y):
    return 2 <= x < 12 and 2 <= y < 10 and not (4 <= x < 10 and 4 <= y < 8)


def lithology(x, y):
    return 4 <= x < 28 and 25 <= y < 30 and int(x) % 6 < 4


def unknown(x, y):
    c = SIZE / 2 - 0.5
    r = math.hypot(x - c - 0.5, y - c - 0.5)
    return r < 12


def main(folder):
    out = Path(folder)
    png(out / "SelectionSquare.png", draw(frame))
    png(out / "SelectionCross.png", draw(cross))
    png(out / "SelectionX.png", draw(ex))
    png(out / "SelectionDoc.png", draw(document))
    png(out / "SelectionPic.png", draw(photo))
    png(out / "LithologyIndicator.png", draw(lithology))
    png(out / "unknown.png", draw(unknown, (128, 128, 128)))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/images")
