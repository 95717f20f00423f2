#!/usr/bin/env python3
"""Draws the map symbols of the NWIS collections as 32 x 32 PNG files: the
well (a green disc with a dark rim and a white casing down its middle) and
the stream-flow station (a blue disc with a dark rim and two white waves)."""
import math
import sys
from pathlib import Path

sys.path.insert(0, str(Path(__file__).resolve().parent))
from make_well_markers import SIZE, png  # noqa: E402  (the one PNG writer of the icon tools)

C = SIZE / 2


def disc(x, y, r=14.0):
    return math.hypot(x - C, y - C) <= r


def rim(x, y):
    return disc(x, y) and not disc(x, y, 12.0)


def casing(x, y):
    return abs(x - C) <= 2.2 and 7 <= y <= 25 or (abs(x - C) <= 5 and 6 <= y <= 8.5)


def waves(x, y):
    for centre in (12.0, 19.5):
        if abs(y - (centre + 2.2 * math.sin((x - 6) / 3.2))) <= 1.4 and 6 <= x <= 26:
            return True
    return False


def draw(fill, mark):
    pixels = [0] * (SIZE * SIZE * 4)
    for yy in range(SIZE):
        for xx in range(SIZE):
            x, y = xx + 0.5, yy + 0.5
            if not disc(x, y):
                continue
            colour = fill
            if mark(x, y):
                colour = (255, 255, 255)
            if rim(x, y):
                colour = (30, 40, 50)
            i = (yy * SIZE + xx) * 4
            pixels[i:i + 4] = [colour[0], colour[1], colour[2], 255]
    return pixels


def main():
    out = Path(__file__).resolve().parent.parent / "resources" / "images" / "NWIS"
    out.mkdir(parents=True, exist_ok=True)
    png(out / "usgs_well.png", draw((46, 139, 87), casing))
    png(out / "usgs_flow.png", draw((30, 110, 200), waves))


if __name__ == "__main__":
    main()
