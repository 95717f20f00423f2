// A shapefile layer in a document: the embedded record of a layer of
// 100,000 polygons (10 points each, three attribute fields) written and read
// by ZShapeData, against plain QDataStream writing and reading the same
// fields; and the layer's 10^6 points projected from UTM zone 10 north to
// the map (ZShapeData::ProjectShapes), against one
// OGRCoordinateTransformation::Transform over the same arrays.
// Goal: the record at most 1.2 times plain QDataStream, the projection at least
// 0.8 of the bare transformation's speed.
#include "data/xmapspatialreference.h"
#include "layers/shapefiles/zshapedata.h"

#include <QByteArray>
#include <QDataStream>

#include <ogr_spatialref.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "qmxbench.h"

namespace {

const int kPolygons = qmxbench::Size(100000, 1000);
const int kPointsPerPolygon = 10;
const int kFields = 3;

// Polygon i: a closed ring of ten points around its own centre, in UTM.
void FillLayer(ZShapeData& data)
{
    data.shapes.clear();
    data.shapes.reserve(size_t(kPolygons));
    for (int i = 0; i < kPolygons; ++i) {
        ShpRecord record;
        record.recordNumber = i + 1;
        record.shapeType = 5;
        // The record's body takes ownership on the next line, and the raw pointer is kept just to
        // fill in the polygon.
        auto* polygon = new ShpPolyLine;
        record.body.reset(polygon);
        // Centres lie 200 apart, 300 to a row, and the radius is 80, so neighbours never touch.
        // Polygon 301 is centred on 500200, 4000200.
        const double cx = 500000 + (i % 300) * 200.0, cy = 4000000 + (i / 300) * 200.0;
        polygon->numParts = 1;
        polygon->numPoints = kPointsPerPolygon;
        polygon->parts = {0};
        // Nine corners, 40 degrees apart. The minus sign makes the ring run clockwise, the
        // direction the shapefile format uses for outer rings.
        for (int k = 0; k < kPointsPerPolygon - 1; ++k)
            polygon->points.push_back({cx + 80 * std::cos(-2 * M_PI * k / 9), cy + 80 * std::sin(-2 * M_PI * k / 9)});
        // The tenth point is a copy of the first, so the ring closes exactly, with no rounding
        // difference from a cosine of the full turn.
        polygon->points.push_back(polygon->points.front());
        polygon->box = {cx - 80, cy - 80, cx + 80, cy + 80};
        // Shapefile lengths count 16-bit words. The 44 bytes are the type, the box and the two
        // counts, 4 more hold the single part start and 160 the ten points: 208 bytes, or 104
        // words.
        record.contentLength = (44 + 4 + 16 * kPointsPerPolygon) / 2;
        data.shapes.push_back(std::move(record));
    }
    data.shapeCount = kPolygons;
    data.fieldCount = kFields;
    data.fields.assign(kFields, DbfField());
    const char* names[kFields] = {"NAME", "AREA", "ZONE"};
    for (int f = 0; f < kFields; ++f) {
        std::strcpy(data.fields[size_t(f)].name, names[f]);
        data.fields[size_t(f)].type = f == 0 ? 'C' : 'N';
        data.fields[size_t(f)].length = 20;
        // Offsets are 1, 21 and 41: byte 0 of a dBASE record is its deletion flag, and the columns
        // of 20 follow it.
        data.fields[size_t(f)].offset = 1 + 20 * f;
    }
    data.attributes.clear();
    data.attributes.reserve(kPolygons * kFields);
    // The values form one flat list, polygon after polygon, so value f of polygon i stands at 3 *
    // i + f. Polygon 20 gives "Parcel 20", "20126.2" and "3".
    for (int i = 0; i < kPolygons; ++i)
        data.attributes << QStringLiteral("Parcel %1").arg(i) << QString::number(20106.2 + i, 'f', 1)
                        << QString::number(i % 17);
    data.embedded = 1;
}

// Filled on the first call and then shared by the write benchmarks, the written buffers and the
// plain transformation. They must leave it unchanged; BM_ProjectShapes, which alters its points,
// fills a layer of its own.
ZShapeData& Layer()
{
    static ZShapeData data;
    static const bool filled = (FillLayer(data), true);
    (void)filled;
    return data;
}

// The same fields as the embedded record, in the same order, written and
// read by hand.
void PlainWrite(QDataStream& out, const ZShapeData& data)
{
    out << quint32(data.shapes.size()) << qint32(data.fieldCount);
    for (const ShpRecord& record : data.shapes) {
        // The cast holds because FillLayer gives each record a ShpPolyLine body. A layer with
        // other shapes could not be passed here.
        const ShpPolyLine& p = static_cast<const ShpPolyLine&>(*record.body);
        out << qint32(record.recordNumber) << qint32(record.contentLength) << qint32(record.shapeType);
        out << p.box.xmin << p.box.ymin << p.box.xmax << p.box.ymax << qint32(p.numParts) << qint32(p.numPoints);
        for (int32_t start : p.parts)
            out << qint32(start);
        for (const ShpXY& xy : p.points)
            out << xy.x << xy.y;
    }
    for (const DbfField& f : data.fields)
        out << QString::fromLatin1(f.name) << quint8(f.type) << quint8(f.length) << quint8(f.decimals)
            << quint64(f.offset);
    out << data.attributes;
}

// The coordinates are kept flat, x and y in turn, so ten points take twenty doubles.
struct PlainShape
{
    qint32 number, length, type, parts, points;
    double box[4];
    std::vector<qint32> starts;
    std::vector<double> xy;
};

// Mirrors PlainWrite field by field, so a change to one needs the same change in the other. The
// counts read from the stream size the arrays, so it suits nothing but a buffer PlainWrite made.
size_t PlainRead(QDataStream& in, std::vector<PlainShape>& shapes, QStringList& values)
{
    quint32 count = 0;
    qint32 fields = 0;
    in >> count >> fields;
    shapes.resize(count);
    for (PlainShape& s : shapes) {
        in >> s.number >> s.length >> s.type >> s.box[0] >> s.box[1] >> s.box[2] >> s.box[3] >> s.parts >> s.points;
        s.starts.resize(size_t(s.parts));
        for (qint32& start : s.starts)
            in >> start;
        s.xy.resize(2 * size_t(s.points));
        for (double& v : s.xy)
            in >> v;
    }
    // The field descriptions are read and dropped. They still have to be consumed, because the
    // attribute values come after them in the stream.
    for (qint32 f = 0; f < fields; ++f) {
        QString name;
        quint8 type, length, decimals;
        quint64 offset;
        in >> name >> type >> length >> decimals >> offset;
    }
    in >> values;
    return shapes.size();
}

void BM_RecordWrite(benchmark::State& state)
{
    ZShapeData& data = Layer();
    qint64 bytes = 0;
    for (auto _ : state) {
        // The buffer starts empty in each pass, so its growth is part of the time, as it is in
        // BM_PlainWrite.
        QByteArray buffer;
        QDataStream out(&buffer, QIODevice::WriteOnly);
        data.Write(out);
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    if (bytes == 0)
        state.SkipWithError("nothing was written");
    state.counters["bytes"] = double(bytes);
}

void BM_PlainWrite(benchmark::State& state)
{
    ZShapeData& data = Layer();
    qint64 bytes = 0;
    for (auto _ : state) {
        QByteArray buffer;
        QDataStream out(&buffer, QIODevice::WriteOnly);
        PlainWrite(out, data);
        bytes = buffer.size();
        benchmark::DoNotOptimize(buffer.data());
    }
    if (bytes == 0)
        state.SkipWithError("nothing was written");
}

// Serialized once, on the first call. The read benchmark calls it ahead of its loop, so neither
// filling the layer nor writing it is timed.
const QByteArray& WrittenRecord()
{
    static const QByteArray record = [] {
        QByteArray buffer;
        QDataStream out(&buffer, QIODevice::WriteOnly);
        Layer().Write(out);
        return buffer;
    }();
    return record;
}

const QByteArray& WrittenPlain()
{
    static const QByteArray plain = [] {
        QByteArray buffer;
        QDataStream out(&buffer, QIODevice::WriteOnly);
        PlainWrite(out, Layer());
        return buffer;
    }();
    return plain;
}

void BM_RecordRead(benchmark::State& state)
{
    const QByteArray& record = WrittenRecord();
    size_t shapes = 0;
    for (auto _ : state) {
        QDataStream in(record);
        // The record begins with a string key that Read does not consume itself. Without taking it
        // off first, Read would start at the wrong byte.
        QString key;
        in >> key;
        ZShapeData read;
        read.Read(in);
        if (in.status() != QDataStream::Ok)
            return state.SkipWithError("the record was refused");
        shapes = read.shapes.size();
        benchmark::DoNotOptimize(read.attributes.size());
    }
    // A clean stream status alone does not show that the layer came back, so the number of shapes
    // is compared too.
    if (shapes != size_t(kPolygons))
        state.SkipWithError("the shapes were not read");
}

void BM_PlainRead(benchmark::State& state)
{
    const QByteArray& plain = WrittenPlain();
    size_t shapes = 0;
    for (auto _ : state) {
        QDataStream in(plain);
        std::vector<PlainShape> read;
        QStringList values;
        shapes = PlainRead(in, read, values);
        benchmark::DoNotOptimize(values.size());
    }
    if (shapes != size_t(kPolygons))
        state.SkipWithError("the shapes were not read");
}

// Returns null when the map's reference is missing or GDAL finds no transformation, and both
// callers skip on that. Import has to come before Get.
std::unique_ptr<OGRCoordinateTransformation> UtmToMap()
{
    XMapSpatialReference::Import();
    OGRSpatialReference utm;
    utm.importFromEPSG(26910);
    // Fixes the order as easting, then northing, which is how FillLayer lays out x and y, whatever
    // axis order the EPSG definition gives.
    utm.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    const OGRSpatialReference* map = XMapSpatialReference::Get();
    return std::unique_ptr<OGRCoordinateTransformation>(map ? OGRCreateCoordinateTransformation(&utm, map) : nullptr);
}

void BM_ProjectShapes(benchmark::State& state)
{
    ZShapeData data;
    FillLayer(data);
    std::unique_ptr<OGRCoordinateTransformation> ct = UtmToMap();
    if (!ct)
        return state.SkipWithError("no transformation to the map");
    // Ownership passes to the layer here, and ct is null afterwards.
    data.coordinateTransformation.reset(ct.release());
    data.useProjectionFile = 1;
    // The UTM coordinates, put back before every pass.
    std::vector<std::vector<ShpXY>> original;
    for (const ShpRecord& r : data.shapes)
        original.push_back(r.PolyLine()->points);
    for (auto _ : state) {
        state.PauseTiming();
        for (size_t i = 0; i < data.shapes.size(); ++i)
            static_cast<ShpPolyLine*>(data.shapes[i].body.get())->points = original[i];
        state.ResumeTiming();
        data.ProjectShapes();
    }
    // Written as a negated less-than so that a NaN in either value fails as well.
    if (!(data.values[0] < data.values[2]))
        state.SkipWithError("no point was projected");
    // Items are points, 1,000,000 a pass at full size. The cast comes first so that the product is
    // worked out in 64 bits.
    state.SetItemsProcessed(int64_t(state.iterations()) * kPolygons * kPointsPerPolygon);
}

void BM_PlainTransform(benchmark::State& state)
{
    std::unique_ptr<OGRCoordinateTransformation> ct = UtmToMap();
    if (!ct)
        return state.SkipWithError("no transformation to the map");
    ZShapeData& data = Layer();
    std::vector<double> x0, y0;
    for (const ShpRecord& r : data.shapes)
        for (const ShpXY& p : r.PolyLine()->points) {
            x0.push_back(p.x);
            y0.push_back(p.y);
        }
    // Declared outside the loop so that later passes reuse the memory. Transform works in place,
    // so the UTM values are copied back, untimed, before each call.
    std::vector<double> x, y;
    std::vector<int> ok(x0.size());
    for (auto _ : state) {
        state.PauseTiming();
        x = x0;
        y = y0;
        state.ResumeTiming();
        ct->Transform(x.size(), x.data(), y.data(), nullptr, ok.data());
    }
    // A first x equal to its UTM value means the transformation did nothing.
    if (x.empty() || x[0] == x0[0])
        state.SkipWithError("no point was transformed");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(x0.size()));
}

BENCHMARK(BM_RecordWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainWrite)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RecordRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRead)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProjectShapes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainTransform)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_RecordWrite, BM_PlainWrite);
QMX_BENCH_COMPARE(BM_RecordRead, BM_PlainRead);
QMX_BENCH_COMPARE(BM_ProjectShapes, BM_PlainTransform);

} // namespace

QMX_BENCH_MAIN()
