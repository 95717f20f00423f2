#!/usr/bin/env python3
"""Writes the seed corpora of the reader fuzz targets (corpus/shpreader,
corpus/dbfreader): small shapefiles written by GDAL's ogr2ogr (every
family of shape type, Null shapes, a UTF-8 table of text, integer, real and
date fields) and files made from them by damage: cut short, counts and
lengths overwritten with 0, -1, 2^31 - 1 and the file size. Any input a
fuzz run finds is added to the corpus beside these.

Run: makeseeds.py  (needs ogr2ogr on the PATH)
"""

import os
import shutil
import struct
import subprocess
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

LAYERS = {
    "points": ("POINT", ["POINT (1 2)", "", "POINT (-120.5 38.25)"]),
    "pointz": ("POINT25D", ["POINT Z (1 2 3)", "POINT Z (4 5 6)"]),
    "pointm": ("POINTM", ["POINT M (1 2 7)"]),
    "multipoints": ("MULTIPOINT", ["MULTIPOINT (1 2,3 4,5 6)", "MULTIPOINT (7 8)"]),
    "lines": ("LINESTRING", ["LINESTRING (0 0,1 1,2 0)", "MULTILINESTRING ((0 0,1 0),(5 5,6 6,7 5))"]),
    "linesm": ("LINESTRINGM", ["LINESTRING M (0 0 1,1 1 2)"]),
    "polygons": ("POLYGON", ["POLYGON ((0 0,0 10,10 10,10 0,0 0),(2 2,4 2,4 4,2 4,2 2))",
                             "MULTIPOLYGON (((20 0,20 5,25 5,25 0,20 0)),((30 0,30 5,35 5,35 0,30 0)))", ""]),
    "polygonz": ("POLYGON25D", ["POLYGON Z ((0 0 1,0 1 2,1 1 3,1 0 4,0 0 1))"]),
}
NAMES = ["B\u00e4renbach", "R\u00edo Fr\u00edo", "\u0141\u0105ka"]


def write_layer(folder, name, geometry, wkts):
    csv = os.path.join(folder, name + ".csv")
    with open(csv, "w", encoding="utf-8") as f:
        f.write("WKT,NAME,COUNT,VALUE,SAMPLED\n")
        for i, wkt in enumerate(wkts):
            f.write('"%s",%s,%d,%.4f,2020/0%d/1%d\n' % (wkt, NAMES[i % 3], i * 37 - 5, i * 1.25, 1 + i, i))
    subprocess.run(["ogr2ogr", "-q", "-f", "ESRI Shapefile", "-lco", "ENCODING=UTF-8", "-nlt", geometry,
                    "-oo", "GEOM_POSSIBLE_NAMES=WKT", "-oo", "KEEP_GEOM_COLUMNS=NO",
                    "-oo", "AUTODETECT_TYPE=YES", os.path.join(folder, name + ".shp"), csv], check=True)
    return [open(os.path.join(folder, name + suffix), "rb").read() for suffix in (".shp", ".dbf")]


def overwritten(data, at, value, big):
    if at + 4 > len(data):
        return None
    return data[:at] + struct.pack(">i" if big else "<i", value) + data[at + 4:]


def shp_damage(data):
    out = []
    values = [0, -1, 2**31 - 1, len(data)]
    at = 100
    while at + 12 <= len(data):
        length = struct.unpack(">i", data[at + 4:at + 8])[0]
        out += [overwritten(data, at + 4, v, True) for v in values]
        out += [overwritten(data, at + 44, v, False) for v in values]  # part or point count
        out += [overwritten(data, at + 48, v, False) for v in values]  # point count or first point
        out.append(data[:at + 20])
        at += 8 + 2 * length
    return [d for d in out if d]


def dbf_damage(data):
    out = [data[:n] for n in (20, 31, 40, 64, len(data) - 3)]
    for v in (0, 1, 0xffff):
        out.append(data[:8] + struct.pack("<H", v) + data[10:])
        out.append(data[:10] + struct.pack("<H", v) + data[12:])
    out.append(bytes([0x30]) + data[1:])
    out.append(bytes([0x83]) + data[1:])
    out.append(data[:32 + 16] + b"\xff" + data[32 + 17:])
    return out


def main():
    targets = {t: os.path.join(HERE, "corpus", t) for t in ("shpreader", "dbfreader")}
    for path in targets.values():
        os.makedirs(path, exist_ok=True)
    folder = tempfile.mkdtemp()
    try:
        for name, (geometry, wkts) in LAYERS.items():
            shp, dbf = write_layer(folder, name, geometry, wkts)
            for i, d in enumerate([shp] + shp_damage(shp)):
                open(os.path.join(targets["shpreader"], "%s-%02d" % (name, i)), "wb").write(d)
            if name in ("points", "polygons"):
                for i, d in enumerate([dbf] + dbf_damage(dbf)):
                    open(os.path.join(targets["dbfreader"], "%s-%02d" % (name, i)), "wb").write(d)
    finally:
        shutil.rmtree(folder)


if __name__ == "__main__":
    main()
