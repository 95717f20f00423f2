#!/usr/bin/env python3
"""Draws the weather-station network icons (white shapes with a dark rim on
transparent, so that the symbol's colour tints them) as PNG files: a circle
for ghcnd, a triangle for coop, a square for cimis, a diamond for cdec and an
octagon for every other network ("weatherstation")."""
import sys
from pathlib import Path

from make_well_markers import png

SIZE = 32


def draw(inside, rim=2.0):
    """inside(x, y, grow) is true for a point within the shape grown by grow."""
    pixels = [0] * (SIZE * SIZE * 4)
    for y in range(SIZE):
        for x in range(SIZE):
            px, py = x + 0.5, y + 0.5
            if inside(px, py, -rim):
                colour = (255, 255, 255, 255)
            elif inside(px, py, 0):
                colour = (40, 40, 40, 255)
            else:
                continue
            pixels[(y * SIZE + x) * 4:(y * SIZE + x) * 4 + 4] = colour
    return pixels


C = SIZE / 2
R = SIZE / 2 - 1


def circle(x, y, grow):
    return (x - C) ** 2 + (y - C) ** 2 <= (R + grow) ** 2


def square(x, y, grow):
    return abs(x - C) <= R - 3 + grow and abs(y - C) <= R - 3 + grow


def diamond(x, y, grow):
    return abs(x - C) + abs(y - C) <= R + grow * 1.41


def triangle(x, y, grow):
    # Point up; the three edges' inward distances.
    top, bottom = 2.0, SIZE - 3.0
    if y > bottom + grow:
        return False
    half = (y - top) * (R / (bottom - top))
    return y >= top - grow and abs(x - C) <= half + grow * 1.1


def octagon(x, y, grow):
    dx, dy = abs(x - C), abs(y - C)
    return max(dx, dy) <= R - 2 + grow and dx + dy <= (R - 2) * 1.41 + grow * 1.41


def main(out):
    out = Path(out)
    out.mkdir(parents=True, exist_ok=True)
    for name, shape in (("ghcnd", circle), ("coop", triangle), ("cimis", square), ("cdec", diamond),
                        ("weatherstation", octagon)):
        png(out / f"{name}.png", draw(shape), SIZE)


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/images")
