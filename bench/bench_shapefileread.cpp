// Reading a shapefile whole: our readers (ReadShpFile into the records,
// then DbfOpen, DbfReadRecord and the value text of every field of every
// record) against one plain OGR loop over the same file (GetNextFeature,
// every point of the geometry, GetFieldAsString of every field). Two files
// written by OGR in the set-up: polygons of 100 points each and points, both
// with ten attribute fields.
// Goal: a speed ratio of at least 1.0 on both files (reading at least as fast
// as OGR).
#include "layers/shapefiles/dbfreader.h"
#include "layers/shapefiles/shpreader.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "qmxbench.h"

namespace {

// This counts points, not records: 1,000,000 points at 100 each make 10,000 polygons. The point
// file has 100,000 records at full size.
const int kPolygonPoints = qmxbench::Size(1000000, 10000);
const int kPointsPerPolygon = 100;
const int kPointRecords = qmxbench::Size(100000, 1000);

// Created on first use and removed at exit, so the files outlive the benchmarks that share them.
QTemporaryDir& Folder()
{
    static QTemporaryDir folder;
    return folder;
}

// Ten fields of the kinds a project's layers carry.
void AddFields(OGRLayer* layer)
{
    // The position in this table is the field index that FillFields uses, so the two must be
    // changed together. Widths are dBASE column widths in characters; COUNT, for one, reaches
    // 696,993 at full size and fits its 9.
    const struct
    {
        const char* name;
        OGRFieldType type;
        int width;
        int precision;
    } fields[] = {{"NAME", OFTString, 40, 0}, {"CODE", OFTString, 12, 0}, {"COUNT", OFTInteger, 9, 0},
                  {"ID", OFTInteger, 9, 0},    {"VALUE", OFTReal, 19, 6}, {"AREA", OFTReal, 19, 3},
                  {"DEPTH", OFTReal, 12, 2},   {"SAMPLED", OFTDate, 8, 0}, {"FLAG", OFTInteger, 1, 0},
                  {"NOTE", OFTString, 60, 0}};
    for (const auto& f : fields) {
        OGRFieldDefn field(f.name, f.type);
        field.SetWidth(f.width);
        field.SetPrecision(f.precision);
        layer->CreateField(&field);
    }
}

void FillFields(OGRFeature* feature, int i)
{
    feature->SetField(0, QStringLiteral("Mill Creek reach %1").arg(i).toUtf8().constData());
    feature->SetField(1, QStringLiteral("MC-%1").arg(i % 977).toUtf8().constData());
    feature->SetField(2, i * 7 - 3000);
    feature->SetField(3, i);
    feature->SetField(4, i * 0.125 + 0.000123);
    // The small constant gives the value digits down to the sixth decimal, as in 0.125123 for
    // record 1, so the column's full precision is used.
    feature->SetField(5, 1000.0 + i * 3.5);
    feature->SetField(6, (i % 300) * 0.25);
    feature->SetField(7, 1990 + i % 30, 1 + i % 12, 1 + i % 28);
    // Days stop at 28, so the date is valid in any month. Record 59 gets 4 December 2019.
    feature->SetField(8, i % 2);
    feature->SetField(9, "sampled by the district");
}

// Writes the file once; its path, or empty when OGR failed.
QString Written(const char* name, bool polygons)
{
    if (!Folder().isValid())
        return QString();
    const QString path = Folder().filePath(QString::fromLatin1(name));
    GDALAllRegister();
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    if (!driver)
        return QString();
    GDALDataset* set = driver->Create(path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!set)
        return QString();
    OGRLayer* layer = set->CreateLayer("bench", nullptr, polygons ? wkbPolygon : wkbPoint, nullptr);
    // A failure from here on just clears ok and ends the loop. The function still reaches
    // GDALClose, so the dataset is not leaked.
    bool ok = layer != nullptr;
    if (ok)
        AddFields(layer);
    const int count = polygons ? kPolygonPoints / kPointsPerPolygon : kPointRecords;
    for (int i = 0; ok && i < count; ++i) {
        OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
        FillFields(feature, i);
        // Centres are 1000 apart, 100 to a row, and the radius is 400, so the polygons do not
        // overlap.
        const double cx = (i % 100) * 1000.0, cy = (i / 100) * 1000.0;
        if (polygons) {
            OGRPolygon polygon;
            OGRLinearRing ring;
            // The loop adds 99 points and closeRings repeats the first as the hundredth. The
            // negative angle makes the ring clockwise.
            for (int k = 0; k < kPointsPerPolygon - 1; ++k) {
                const double a = -2 * M_PI * k / (kPointsPerPolygon - 1);
                ring.addPoint(cx + 400 * std::cos(a), cy + 400 * std::sin(a));
            }
            ring.closeRings();
            polygon.addRing(&ring);
            // SetGeometry copies what it is given, as addRing does, so the local polygon and ring
            // may go out of scope.
            feature->SetGeometry(&polygon);
        } else {
            OGRPoint point(cx + i * 0.01, cy - i * 0.01);
            feature->SetGeometry(&point);
        }
        ok = layer->CreateFeature(feature) == OGRERR_NONE;
        // CreateFeature on the layer does not take the feature over, so it is destroyed here
        // whether or not the write succeeded.
        OGRFeature::DestroyFeature(feature);
    }
    // Closing flushes the files to disk, so it must come before a reader opens the path.
    GDALClose(set);
    if (!ok)
        return QString();
    std::printf("%s: %d records\n", name, count);
    return path;
}

const QString& PolygonFile()
{
    // The static keeps the outcome of the first call, an empty path after a failure included, so
    // the file is not written a second time.
    static const QString path = Written("polygons.shp", true);
    return path;
}

const QString& PointFile()
{
    static const QString path = Written("points.shp", false);
    return path;
}

// 0: the polygon file, 1: the point file.
const QString& File(int which)
{
    return which == 0 ? PolygonFile() : PointFile();
}

void OurReaders(benchmark::State& state, int which)
{
    // The first benchmark to ask for a file writes it here, ahead of the loop, so the writing is
    // not timed.
    const QString& path = File(which);
    if (path.isEmpty())
        return state.SkipWithError("OGR could not write the file");
    const QByteArray shp = path.toUtf8();
    // The table lies beside the main file under the same base name, so the four characters of
    // ".shp" are cut and ".dbf" is added.
    const QByteArray dbf = (path.left(path.size() - 4) + QStringLiteral(".dbf")).toUtf8();
    size_t records = 0;
    for (auto _ : state) {
        std::unique_ptr<ShpHeader> header;
        std::vector<ShpRecord> shapes;
        if (!ReadShpFile(shp.constData(), header, shapes))
            return state.SkipWithError("the main file was not read");
        std::unique_ptr<DbfTable> table = DbfOpen(dbf.constData());
        if (!table)
            return state.SkipWithError("the table did not open");
        qsizetype characters = 0;
        for (size_t r = 0; r < shapes.size(); ++r) {
            // Table records are numbered from 1 and shapes from 0, so shape 0 goes with record 1.
            // The call loads the record into the table and returns 0 on success; DbfValueText then
            // takes its text from there.
            if (DbfReadRecord(table.get(), int(r) + 1) != 0)
                return state.SkipWithError("a record was not read");
            for (int i = 0; i < table->fieldCount; ++i)
                characters += DbfValueText(*table, i).size();
        }
        DbfClose(table);
        records = shapes.size();
        benchmark::DoNotOptimize(characters);
    }
    if (records == 0)
        return state.SkipWithError("no records were read");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(records));
}

void OgrLoop(benchmark::State& state, int which)
{
    const QString& path = File(which);
    if (path.isEmpty())
        return state.SkipWithError("OGR could not write the file");
    size_t records = 0;
    for (auto _ : state) {
        // Opened anew in each pass, so the cost of opening counts as it does for our readers, and
        // the layer starts again at its first feature.
        GDALDataset* set = static_cast<GDALDataset*>(
            GDALOpenEx(path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
        if (!set)
            return state.SkipWithError("OGR could not open the file");
        OGRLayer* layer = set->GetLayer(0);
        const int fields = layer->GetLayerDefn()->GetFieldCount();
        double sum = 0;
        size_t characters = 0;
        records = 0;
        // GetNextFeature hands over ownership and returns null at the end, so each feature is
        // destroyed inside the loop.
        while (OGRFeature* feature = layer->GetNextFeature()) {
            if (const OGRGeometry* g = feature->GetGeometryRef()) {
                // wkbFlatten strips the Z and M variants from the type, so such points and
                // polygons are matched too.
                if (wkbFlatten(g->getGeometryType()) == wkbPoint) {
                    sum += g->toPoint()->getX() + g->toPoint()->getY();
                } else if (wkbFlatten(g->getGeometryType()) == wkbPolygon) {
                    for (const OGRLinearRing* ring : *g->toPolygon())
                        for (const OGRPoint& p : *ring)
                            sum += p.getX() + p.getY();
                }
            }
            for (int i = 0; i < fields; ++i)
                characters += std::strlen(feature->GetFieldAsString(i));
            OGRFeature::DestroyFeature(feature);
            ++records;
        }
        GDALClose(set);
        benchmark::DoNotOptimize(sum);
        benchmark::DoNotOptimize(characters);
    }
    if (records == 0)
        return state.SkipWithError("OGR read no records");
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(records));
}

// The four wrappers fix the file for each reader and give the benchmarks the plain names that the
// comparisons below refer to.
void BM_OurReadersPolygons(benchmark::State& state)
{
    OurReaders(state, 0);
}
void BM_OgrLoopPolygons(benchmark::State& state)
{
    OgrLoop(state, 0);
}
void BM_OurReadersPoints(benchmark::State& state)
{
    OurReaders(state, 1);
}
void BM_OgrLoopPoints(benchmark::State& state)
{
    OgrLoop(state, 1);
}
BENCHMARK(BM_OurReadersPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OgrLoopPolygons)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OurReadersPoints)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OgrLoopPoints)->Unit(benchmark::kMillisecond);
QMX_BENCH_COMPARE(BM_OurReadersPolygons, BM_OgrLoopPolygons);
QMX_BENCH_COMPARE(BM_OurReadersPoints, BM_OgrLoopPoints);

} // namespace

QMX_BENCH_MAIN()
