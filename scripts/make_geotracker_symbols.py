#!/usr/bin/env python3
"""Draws the cleanup-site symbols as 32 x 32 PNG files: the GeoTracker types'
open and closed pictures (a closed site's symbol greyed and crossed out) and
the EnviroStor symbol (white with a dark rim, so that the type colour tints
it) and the monitoring wells' symbol. The open Cleanup Program Site picture (other.png) is the tree's own and
is not drawn here; its closed twin is."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_well_markers import SIZE, png  # noqa: E402  (the one PNG writer of the icon tools)


def circle(x, y, r=13):
    return math.hypot(x - SIZE / 2, y - SIZE / 2) <= r


def square(x, y, r=12):
    return abs(x - SIZE / 2) <= r and abs(y - SIZE / 2) <= r


def diamond(x, y, r=14):
    return abs(x - SIZE / 2) + abs(y - SIZE / 2) <= r


def triangle(x, y):
    return 4 <= y <= 28 and abs(x - SIZE / 2) <= (y - 4) * 0.55


def rim(shape, x, y, width=2.0):
    """Inside the shape but within width of its edge."""
    if not shape(x, y):
        return False
    return any(not shape(x + dx, y + dy) for dx, dy in
               ((width, 0), (-width, 0), (0, width), (0, -width)))


def crossed(x, y):
    return abs(x - y) < 2.0 or abs(x - (SIZE - y)) < 2.0


def draw(shape, fill, mark=None, closed=False):
    pixels = [0] * (SIZE * SIZE * 4)
    for yy in range(SIZE):
        for xx in range(SIZE):
            x, y = xx + 0.5, yy + 0.5
            colour = None
            if shape(x, y):
                colour = fill
                if closed:
                    grey = (fill[0] * 30 + fill[1] * 59 + fill[2] * 11) // 100
                    colour = (160 + grey // 4,) * 3
                if mark and mark(x, y):
                    colour = (255, 255, 255)
                if rim(shape, x, y):
                    colour = (40, 40, 40)
            if closed and crossed(x, y) and 3 <= x <= SIZE - 3:
                colour = (0, 0, 0)
            if colour:
                pixels[(yy * SIZE + xx) * 4:(yy * SIZE + xx) * 4 + 4] = [*colour, 255]
    return pixels


def tank(x, y):
    return abs(y - SIZE / 2) < 3 and abs(x - SIZE / 2) < 8


def star(x, y):
    return abs(x - SIZE / 2) < 2 or abs(y - SIZE / 2) < 2


def drop(x, y):
    return math.hypot(x - SIZE / 2, y - SIZE / 2 - 2) < 5 or (abs(x - SIZE / 2) < (y - 8) * 0.4 and 8 < y < 18)


def casing(x, y):
    """A well casing seen from above: a ring round the bore."""
    d = math.hypot(x - SIZE / 2, y - SIZE / 2)
    return 4 < d < 7


def other(x, y):
    return circle(x, y, 12)


TYPES = [
    ("landdisposal", square, (150, 100, 50), None),
    ("militaryPrivatizedSite", diamond, (60, 160, 70), star),
    ("militaryUSTSite", circle, (30, 110, 50), tank),
    ("militaryCleanUpSite", triangle, (130, 140, 40), None),
    ("other", other, (240, 200, 40), None),
    ("lust", circle, (220, 40, 40), drop),
]


def main(folder):
    out = Path(folder)
    out.mkdir(parents=True, exist_ok=True)
    for name, shape, fill, mark in TYPES:
        if name != "other":
            png(out / f"{name}.png", draw(shape, fill, mark))
        png(out / f"x_{name}.png", draw(shape, fill, mark, closed=True))
    png(out / "DTSCHazWastePermit.png", draw(lambda x, y: circle(x, y, 13), (255, 255, 255)))
    # The monitoring wells' symbol.
    png(out / "monitoringwells.png", draw(lambda x, y: circle(x, y, 12), (40, 110, 210), casing))


if __name__ == "__main__":
    main(sys.argv[1] if len(sys.argv) > 1 else "resources/images/GeoTracker")
