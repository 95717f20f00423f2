// A data map of 50,000 level sites in 6 classes exported to a point
// shapefile through the map's export (XDMItem::WriteShapefile: the level
// layout's 14 fields, every site in a shown class), against plain GDAL/OGR
// writing the same fields and points. In one run; the ratio is printed.
#include "layers/shapefiles/xdatamapsstate.h"
#include "layers/shapefiles/xdmitem.h"
#include "layers/shapefiles/zdm.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <memory>

#include "qmxbench.h"

namespace {
const int kSites = qmxbench::Size(50000, 2000);

// Builds the sites from their index alone, with nothing random, so both benchmarks work on
// identical records.
std::unique_ptr<ZDM> MakeMap()
{
    auto map = std::make_unique<ZDM>();
    // The plain benchmark passes the same 8 to ShapefileFields; change both together, or the two
    // sides no longer write the same fields.
    map->dataType = 8;
    map->periodStart = QDateTime(QDate(2022, 9, 1), QTime(0, 0));
    map->periodEnd = QDateTime(QDate(2022, 11, 30), QTime(23, 59, 59));
    for (int i = 0; i < kSites; ++i) {
        DataMappingRecord r;
        r.siteID = 100000 + i;
        r.siteIDText = QString::number(r.siteID);
        r.siteName = QStringLiteral("Well %1").arg(i);
        // The average repeats every 500 sites and runs from 50 to 50 + 499 * 0.37 = 234.63.
        r.average = 50 + (i % 500) * 0.37;
        r.minimum = r.average - 3;
        r.maximum = r.average + 3;
        r.latitude = 38 + (i % 300) * 0.002;
        // Integer division fills the grid column by column, 300 sites each: site 301 is in column
        // 1, row 1, so its mapX is -13524780 and its mapY 4590280.
        r.longitude = -121.5 + (i / 300) * 0.002;
        r.mapX = -13525000 + (i / 300) * 220.0;
        r.mapY = 4590000 + (i % 300) * 280.0;
        r.valueCount = 1 + i % 7;
        r.minPerforation = 40 + i % 20;
        r.maxPerforation = 90 + i % 30;
        map->records.append(r);
    }
    // Classify takes no arguments, so the value range and the class count are put in place before
    // it is called.
    double lo = 0, hi = 0;
    map->ValueRange(lo, hi);
    map->entireSpanClasses.MinValue = lo;
    map->entireSpanClasses.MaxValue = hi;
    map->entireSpanClasses.NumberOfClasses = 6;
    map->entireSpanClasses.Classify();
    return map;
}

// Counts the records whose value falls in a class, by the same test the plain loop uses to skip a
// site.
int ShownSites(const ZDM& map)
{
    int n = 0;
    for (int i = 0; i < map.records.size(); ++i)
        n += map.ClassIndexOf(map.RecordValue(i)) >= 0 ? 1 : 0;
    return n;
}

void BM_OursDataMapShapefile(benchmark::State& state)
{
    const std::unique_ptr<ZDM> map = MakeMap();
    QTemporaryDir dir;
    // A point shapefile: a 100-byte header and 28 bytes a point.
    const qint64 expected = 100 + 28 * qint64(ShownSites(*map));
    int n = 0;
    for (auto _ : state) {
        const QString path = dir.filePath(QStringLiteral("ours%1.shp").arg(n++));
        // The size is read only after a successful write. If all 50,000 sites are shown it must be
        // 100 + 28 * 50,000 = 1,400,100 bytes; the attributes are in the .dbf, which this does not
        // measure.
        if (!XDMItem::WriteShapefile(*map, path, QString()) || QFileInfo(path).size() != expected)
            state.SkipWithError("the shapefile was not written whole");
    }
}

void BM_PlainDataMapShapefile(benchmark::State& state)
{
    const std::unique_ptr<ZDM> map = MakeMap();
    QTemporaryDir dir;
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    // These texts are the same for every site, so they are converted once, before the timing.
    const QByteArray property = map->PropertyTitle().toUtf8(), unit = map->UnitText().toUtf8();
    const QByteArray start = map->EffectiveStartDate().toString(QStringLiteral("MM/dd/yyyy")).toUtf8();
    const QByteArray end = map->EffectiveEndDate().toString(QStringLiteral("MM/dd/yyyy")).toUtf8();
    int n = 0;
    for (auto _ : state) {
        const QByteArray path = dir.filePath(QStringLiteral("plain%1.shp").arg(n++)).toUtf8();
        // Zero sizes, zero bands and an unknown pixel type ask GDAL for a dataset that holds
        // vector layers only.
        GDALDataset* set = driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
        if (!set) {
            state.SkipWithError("the shapefile was not created");
            break;
        }
        // Starting from null allocates a new list that belongs to the caller, hence the CSLDestroy
        // once the layer exists.
        char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
        OGRLayer* layer = set->CreateLayer("station", nullptr, wkbPoint, options);
        CSLDestroy(options);
        // The fields are created in the order of this list, which fixes the indexes 0 to 13 used
        // by SetField below. A type that is neither String nor Integer becomes a real.
        for (const XShapefileWriter::Field& f : XDMItem::ShapefileFields(8)) {
            const OGRFieldType type = f.type == XShapefileWriter::FieldType::String
                                          ? OFTString
                                          : (f.type == XShapefileWriter::FieldType::Integer ? OFTInteger : OFTReal);
            OGRFieldDefn defn(f.name.toUtf8().constData(), type);
            if (f.width > 0)
                defn.SetWidth(f.width);
            layer->CreateField(&defn);
        }
        for (int i = 0; i < map->records.size(); ++i) {
            if (map->ClassIndexOf(map->RecordValue(i)) < 0)
                continue;
            const DataMappingRecord& r = map->records.at(i);
            OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
            // The indexes follow the field list, not the record's layout: the maximum goes to 7,
            // before the minimum at 8.
            feature->SetField(0, r.siteIDText.toUtf8().constData());
            feature->SetField(1, r.siteName.toUtf8().constData());
            feature->SetField(2, r.latitude);
            feature->SetField(3, r.longitude);
            feature->SetField(4, property.constData());
            feature->SetField(5, unit.constData());
            feature->SetField(6, r.average);
            feature->SetField(7, r.maximum);
            feature->SetField(8, r.minimum);
            feature->SetField(9, r.valueCount);
            feature->SetField(10, start.constData());
            feature->SetField(11, end.constData());
            feature->SetField(12, r.minPerforation);
            feature->SetField(13, r.maxPerforation);
            OGRPoint point(r.mapX, r.mapY);
            // SetGeometry stores a copy, so the point may live on the stack.
            feature->SetGeometry(&point);
            // The layer does not take over the feature. The result is kept so that the feature is
            // freed before a failure is reported.
            const OGRErr written = layer->CreateFeature(feature);
            OGRFeature::DestroyFeature(feature);
            if (written != OGRERR_NONE)
                state.SkipWithError("a feature was not written");
        }
        // Closing flushes what is still buffered and frees the layer with the dataset, so it
        // belongs inside the timed loop.
        GDALClose(set);
    }
}

BENCHMARK(BM_OursDataMapShapefile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainDataMapShapefile)->Unit(benchmark::kMillisecond);
} // namespace

QMX_BENCH_COMPARE(BM_OursDataMapShapefile, BM_PlainDataMapShapefile);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    // Without this the driver lookup by name in the plain benchmark would find nothing.
    GDALAllRegister();
    // Installed by address, so it is declared here to outlive every benchmark run.
    XDataMapsState lists;
    XDataMapsState::Install(&lists);
    return qmxbench::Main(argc, argv);
}
