#!/usr/bin/env python3
"""Writes the seed corpora of the reply and import fuzz targets: the grid
text import (corpus/zrgimport), NWIS replies (corpus/nwisreplies), Portal
replies (corpus/wqpreplies), the service's record payloads
(corpus/payloadrecords, payload forms), the payload codec
(corpus/gzipcodec) and the grid payloads (corpus/gridpayloads). The texts are the tests' own examples (tst_zrgimport,
tst_nwisretriever, tst_nwissitesearch, tst_nwqmcresults, tst_wqpsitesearch)
and the payload records are laid out as the tests' stand-in services write
them; each is also written damaged (cut short, a count or length set to 0,
-1 and 2^31 - 1). The first byte of an input, where a target reads one,
picks the reader (see each fuzz_<target>.cpp). The document records'
corpora are written by the records' own writers (fuzz_makerecordseeds).
Any input a fuzz run finds is added to the corpus beside these, and
corpus/gzipcodec/crafted-* are the crafted deflate streams of
tst_xutilitycompression (craftedStreamsGetZlibsVerdict) as a gzip member
and, after a room byte, as a zlib stream.

Run: makereplyseeds.py
"""

import gzip
import os
import struct
import zlib

HERE = os.path.dirname(os.path.abspath(__file__))


def write(target, name, data):
    folder = os.path.join(HERE, "corpus", target)
    os.makedirs(folder, exist_ok=True)
    with open(os.path.join(folder, name), "wb") as f:
        f.write(data)


def cuts(data):
    return [data[:n] for n in sorted({len(data) // 4, len(data) // 2, len(data) - 1}) if 0 < n < len(data)]


# Grid text import (tst_zrgimport).
EXAMPLE = (b"#two columns, one row\nncols 2\nnrows 1\nxllcorner -117.5\nyllcorner 34.0\nnodata_value -9999\n"
           b"azimuth 90\nunit mm\nndx 2\ndx 100 200\nndy 1\ndy 50\nmatrix\ndate 1/31/2020\n1.5 -9999\n"
           b"date 2/29/2020\nconstant 2\nend\n")
HEADER = b"ncols 3\nnrows 2\nxllcorner -121.8\nyllcorner 39\ncellsize 10\nmatrix\n"
GRIDS = {
    "example": EXAMPLE,
    "header-values": HEADER + b"date 1/2/2020\n1 2 3\n4 5 6\ndate 1/3/2020\n1\n2\n3\n4\n5\n6\nend\n",
    "header-constant": HEADER + b"Date 1/2/2020 # first\nconstant 1\nend\n",
    "ndx-one": b"ncols 3\nnrows 1\nndx 1\ndx 250\nndy 1\ndy 40\nmatrix\ndate 1/1/2020\nconstant 1\n",
    "widths-two-lines": b"ncols 3\nnrows 1\nNDX 3\ndx 1, 2\n3 4\nndy 1\ndy 5\nmatrix\ndate 1/1/2020\n1 2 3\n",
    "cellsize-before-ndx": b"ncols 3\nnrows 2\ncellsize 10\nndx 3\ndx 1 2\n3\nunit\nmatrix\ndate 1/1/2020\nconstant 1\n",
    "corners": b"ncols 2\nnrows 2\ncorners 34 -117 34 -116 35 -116 35 -117\ncellsize 5\nmatrix\ndate 1/1/2020\n"
               b"1,2\n3,4\n",
    "fractional-columns": b"ncols 2.7\nnrows 1\ncellsize: 99\ncellsize 5\nUnit MM/Day\nmatrix\ndate 1/1/2020\n1 2\n",
    "refused-big-columns": b"ncols 2000000000\nnrows 1\n",
    "refused-past-int": b"ncols 2\n\nnrows 3e9\ncellsize 1\n",
    "refused-same-date": HEADER + b"date 1/2/2020\nconstant 1\ndate 01/02/2020\nconstant 2\n",
    "refused-constant-late": HEADER + b"date 1/2/2020\n1 2\nconstant 3\n",
}
for name, text in GRIDS.items():
    write("zrgimport", name, text)
    for i, cut in enumerate(cuts(text)):
        write("zrgimport", "%s-cut%d" % (name, i), cut)

# NWIS replies (tst_nwisretriever, tst_nwissitesearch): byte 0, 1 WaterML
# daily values and levels, 2 a site list.
def response(series, version=b"1.1"):
    return (b"<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<ns1:timeSeriesResponse "
            b"xmlns:ns1=\"http://www.cuahsi.org/waterML/" + version + b"/\">\n<ns1:queryInfo/>\n" + series
            + b"</ns1:timeSeriesResponse>\n")


def series(name, values, no_data=b"-999999.0"):
    return (b"<ns1:timeSeries name=\"" + name + b"\"><ns1:variable><ns1:variableCode>72019</ns1:variableCode>"
            b"<ns1:noDataValue>" + no_data + b"</ns1:noDataValue></ns1:variable><ns1:values>" + values
            + b"<ns1:qualifier><ns1:qualifierCode>A</ns1:qualifierCode></ns1:qualifier></ns1:values>"
            b"</ns1:timeSeries>\n")


def value(time, number, qualifiers=b"A"):
    return b"<ns1:value qualifiers=\"" + qualifiers + b"\" dateTime=\"" + time + b"\">" + number + b"</ns1:value>"


NWIS = {
    "daily": b"\x00" + response(series(b"USGS:385009121275501:72019:00003",
                                       value(b"2020-01-01T00:00:00.000", b"12.5")
                                       + value(b"2020-01-02T00:00:00.000", b"", b"P,e")
                                       + value(b"2020-01-03T00:00:00.000", b"-999999.0"))),
    "daily-two-series": b"\x00" + response(series(b"USGS:385009121275501:72019:00001",
                                                  value(b"2020-01-01T00:00:00.000", b"1"))
                                           + series(b"USGS:385009121275501:72019", value(b"bad", b"2"))),
    "levels": b"\x01" + response(series(b"USGS:385009121275501:72019",
                                        value(b"1998-05-06T10:30:00.000-07:00", b"22.1")
                                        + value(b"1999-05-06", b"x")), b"1.2"),
    "empty": b"\x00" + response(b""),
    "html": b"\x01<html><body>Service unavailable</body></html>",
    "sites": b"\x02<?xml version=\"1.0\"?><mapper><sites><site sno=\"385009121275501\" sna=\"A well\" "
             b"lat=\"38.83\" lng=\"-121.46\"/><site sno=\" \" sna=\"no number\" lat=\"1\" lng=\"2\"/>"
             b"<site sno=\"11447650\" sna=\"SACRAMENTO R\" lat=\"38.45\" lng=\"-121.50\"/></sites></mapper>",
}
for name, text in NWIS.items():
    write("nwisreplies", name, text)
    for i, cut in enumerate(cuts(text)):
        write("nwisreplies", "%s-cut%d" % (name, i), cut)

# Portal replies (tst_nwqmcresults, tst_wqpsitesearch): byte 0 bit 0 picks
# the station reader, bit 1 a whole archive instead of the entry's text.
STATION_COLUMNS = ["OrganizationIdentifier", "OrganizationFormalName", "MonitoringLocationIdentifier",
                   "MonitoringLocationName", "MonitoringLocationTypeName", "HUCEightDigitCode", "LatitudeMeasure",
                   "LongitudeMeasure", "CountryCode", "StateCode", "CountyCode"]
RESULT_COLUMNS = ["ActivityStartDate", "ActivityStartTime/Time", "ResultMeasureValue",
                  "ActivityStartTime/TimeZoneCode", "ResultMeasure/MeasureUnitCode", "MeasureQualifierCode",
                  "ResultAnalyticalMethod/MethodIdentifier", "ResultDetectionConditionText",
                  "ResultSampleFractionText", "LaboratoryName", "AnalysisStartDate", "CharacteristicName",
                  "ActivityDepthHeightMeasure/MeasureValue", "ActivityDepthHeightMeasure/MeasureUnitCode",
                  "ActivityDepthAltitudeReferencePointText"]


def tsv(columns, rows, end="\r\n"):
    return ("\t".join(columns) + end + "".join("\t".join(r) + end for r in rows)).encode("utf-8")


def stored_zip(text, name=b"result.tsv"):
    crc = zlib.crc32(text)
    common = struct.pack("<HHHHHIIIHH", 20, 0, 0, 0, 0x21, crc, len(text), len(text), len(name), 0)
    local = struct.pack("<I", 0x04034b50) + common + name + text
    central = struct.pack("<IH", 0x02014b50, 20) + common + struct.pack("<HHHII", 0, 0, 0, 0, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


def deflated_zip(text, name=b"result.tsv"):
    packer = zlib.compressobj(6, zlib.DEFLATED, -15)
    packed = packer.compress(text) + packer.flush()
    crc = zlib.crc32(text)
    common = struct.pack("<HHHHHIIIHH", 20, 0, 8, 0, 0x21, crc, len(packed), len(text), len(name), 0)
    local = struct.pack("<I", 0x04034b50) + common + name + packed
    central = struct.pack("<IH", 0x02014b50, 20) + common + struct.pack("<HHHII", 0, 0, 0, 0, 0) + name
    end = struct.pack("<IHHHHIIH", 0x06054b50, 0, 0, 1, 1, len(central), len(local), 0)
    return local + central + end


def result_row(date, time, number, unit="mg/l"):
    row = [""] * len(RESULT_COLUMNS)
    row[0], row[1], row[2], row[4], row[11] = date, time, number, unit, "Nitrate"
    return row


STATIONS = tsv(STATION_COLUMNS, [
    ["USGS-CA", "U.S. Geological Survey", "USGS-385009121275501", "A \"quoted\" well", "Well", "18020163",
     "38.83", "-121.46", "US", "US:06", "US:06:067"],
    ["USGS-CA", "U.S. Geological Survey", "USGS-11447650", "River", "Stream", "18020163", "0", "-121.5", "US",
     "US:06", "US:06:067"],
    ["short", "row"]])
RESULTS = tsv(RESULT_COLUMNS, [
    result_row("3/7/2012", "9:05:00", "1.5"), result_row("2012-03-06", "09:05:00", "2", ""),
    result_row("2/29/2001", "9:05:00", "1"), result_row("12/31/1999", "", "-999999"),
    result_row("10/1/2012", "10:00:00", "n/a")], "\n")
WQP = {
    "stations": b"\x01" + STATIONS,
    "results": b"\x00" + RESULTS,
    "results-header-only": b"\x00" + tsv(RESULT_COLUMNS, []),
    "results-missing-column": b"\x00" + tsv(RESULT_COLUMNS[1:], [result_row("3/7/2012", "9:05:00", "1")[1:]]),
    "stations-archive": b"\x03" + deflated_zip(STATIONS),
    "results-archive": b"\x02" + deflated_zip(RESULTS),
    "results-stored-archive": b"\x02" + stored_zip(RESULTS),
    "not-text": b"\x00" + b"\x00\x01\x02binary",
}
for name, text in WQP.items():
    write("wqpreplies", name, text)
    for i, cut in enumerate(cuts(text)):
        write("wqpreplies", "%s-cut%d" % (name, i), cut)

# Payload records: little-endian, texts as a 32-bit byte length and UTF-8
# bytes (-1 a null text). Byte 0 picks the kind (fuzz_payloadrecords.cpp).
def i(v):
    return struct.pack("<i", v)


def d(v):
    return struct.pack("<d", v)


def t(text):
    data = text.encode("utf-8")
    return struct.pack("<I", len(data)) + data


PAYLOADS = {
    0: i(1) + i(0) + i(2) + d(7.5) + d(-999999) + d(40000.5) + d(0.1) + i(3) + i(4) + t("mg/l\tlab\tx\t1\t7"),
    1: i(11) + d(1.25) + d(40100.0) + t("T-1") + i(0) + i(2) + i(3) + t("D-7") + t("R\u00edo Fr\u00edo") + d(1.2)
       + i(5),
    2: i(0) + i(1) + i(2) + i(0) + d(101.5) + d(22.5) + d(40200.25) + i(9) + t("a") + t("") + i(1) + d(0.5)
       + i(3),
    3: i(1) + i(2) + d(1000.0) + d(40000.0) + d(40030.0) + i(1) + i(0) + i(2) + t("metered") + i(4),
    4: i(1) + d(0.25) + t("A") + t("") + i(2) + i(3) + d(40000.0),
    5: i(1) + i(0) + i(2) + d(3.5) + d(40000.0) + d(0.01) + i(1) + i(2) + t("doc\ttrack\tcomment\t1"),
    6: i(7) + t("Nitrate") + t("<") + t("mg/l") + t("E300") + d(4.5) + d(40000.0) + i(12),
    7: i(7) + d(100.0) + d(1.5) + d(20.25) + d(40000.0) + d(39000.0) + t(" 88") + t("MW") + i(3),
    8: i(1) + i(2) + i(85) + i(1) + i(0) + d(38.5) + d(-121.5) + d(12.0) + t("USC0001\tSacramento\t1\t2\t3"),
    9: d(1.0) + d(2.0) + d(-121.5) + d(38.5) + d(10) + d(20) + d(30) + d(40) + d(50) + d(1) + d(2) + i(1999)
       + i(5) + i(6) + i(10) + i(30) + i(0) + t("Well 1\tOwner"),
}
for kind, record in PAYLOADS.items():
    for n, body in enumerate([record, record * 3]):
        write("payloadrecords", "payload%d-%d" % (kind, n), bytes([kind]) + body)
    for n, cut in enumerate(cuts(record)):
        write("payloadrecords", "payload%d-cut%d" % (kind, n), bytes([kind]) + cut)
    # A text length overwritten at the first text of the record.
    at = record.find(b"\x00\x00\x00", 4)
    for v in (0xffffffff, 0x7fffffff):
        if at > 0:
            write("payloadrecords", "payload%d-length%x" % (kind, v),
                  bytes([kind]) + record[:at - 1] + struct.pack("<I", v) + record[at + 3:])

# The payload codec: gzip members, zlib streams after a room byte, damage.
TEXT = RESULTS + STATIONS
CODEC = {
    "gzip": gzip.compress(TEXT),
    "gzip-two-members": gzip.compress(b"first member\n") + gzip.compress(TEXT[:200]),
    "gzip-stored": gzip.compress(TEXT, compresslevel=0),
    "gzip-empty": gzip.compress(b""),
    "zlib": b"\x40" + zlib.compress(TEXT),
    "zlib-fast": b"\x40" + zlib.compress(TEXT, 1),
    "zlib-short-room": b"\x01" + zlib.compress(TEXT),
    "plain": TEXT[:300],
}
for name, data in CODEC.items():
    write("gzipcodec", name, data)
    for n, cut in enumerate(cuts(data)):
        write("gzipcodec", "%s-cut%d" % (name, n), cut)
    # A flipped bit in the middle, a damaged trailer.
    mid = len(data) // 2
    write("gzipcodec", name + "-flipped", data[:mid] + bytes([data[mid] ^ 0x10]) + data[mid + 1:])
    write("gzipcodec", name + "-trailer", data[:-4] + b"\xff\xff\xff\xff")

# Grid payloads (fuzz_gridpayloads.cpp, reader 0): the rule bits, the
# block's columns and rows, then the payload as tst_griddata lays it out.
def grid_payload(cols, rows, sums, counts, steps, sized=True, day=False, hour=False):
    data = d(1.0) + (i(cols) + i(rows) if sized else b"") + d(-9999.0) + d(sum(sums)) + i(len(sums))
    data += d(min(sums or [0])) + d(max(sums or [0]))
    data += i(len(sums)) + b"".join(d(v) for v in sums) + i(len(counts)) + b"".join(i(v) for v in counts)
    data += i(len(steps))
    for year, month, cells in steps:
        data += d(1.0) + d(sum(cells)) + i(len(cells)) + i(year) + i(month)
        data += (i(15) if day else b"") + (i(6) if hour else b"") + i(len(cells)) + b"".join(d(v) for v in cells)
    return data


GRID_PAYLOADS = {
    "monthly": (0, 2, 1, grid_payload(2, 1, [1.5, -9999.0], [1, 0], [(2015, 3, [1.5, -9999.0]), (2015, 4, [2.0, 3.0])])),
    "climate": (1 | 2 | 4 | 8, 2, 2, grid_payload(2, 2, [4.0, 1.0, 2.0, 3.0], [1, 1, 1, 1],
                                                   [(2040, 1, [4.0, 1.0, 2.0, 3.0])], day=True)),
    "rectilinear": (16 | 4 | 32, 3, 1, grid_payload(0, 0, [1.0, 2.0, 3.0], [1, 1, 1], [(2020, 1, [1.0, 2.0, 3.0])],
                                                    sized=False, day=True, hour=True)),
    "precipitation": (64 | 128 | 4 | 32, 1, 1, grid_payload(1, 1, [0.5, 7.0], [1, 1], [(2010, 6, [0.5, 7.0])],
                                                            day=True, hour=True)),
    "empty": (0, 0, 0, grid_payload(0, 0, [], [], [])),
}
for name, (rules, cols, rows, payload) in GRID_PAYLOADS.items():
    head = bytes([0, rules, cols, rows])
    write("gridpayloads", name, head + payload)
    for n, cut in enumerate(cuts(payload)):
        write("gridpayloads", "%s-cut%d" % (name, n), head + cut)
    # The header's sizes and the first list's count overwritten.
    for v in (0xffffffff, 0x7fffffff, 0x10000):
        sized = rules & 16 == 0
        for at in ((8, 12) if sized else ()) + (52 if sized else 44,):
            if at + 4 <= len(payload):
                write("gridpayloads", "%s-word%d-%x" % (name, at, v),
                      head + payload[:at] + struct.pack("<I", v) + payload[at + 4:])
