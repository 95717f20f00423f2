// A surface-water station collection of 20,000 stations: a class of 500
// selected through the collection's selection steps and 1,000 stations
// removed, with the displayed and selected counts refreshed, against a plain
// loop over the station map setting the same flags and erasing the same
// records; and the shapefile of the 20,000 stations against plain GDAL/OGR
// writing the same features and fields. In one run; the ratios are printed.
// Goal: at most 2 times the plain loop with cost linear in stations, and at
// most 1.2 times plain OGR.
#include "layers/surfacewater/swstationshapefileexport.h"
#include "layers/surfacewater/xswstationselection.h"
#include "layers/surfacewater/zswstationdata.h"
#include "layers/wells/xwellsstate.h"

#include <QCoreApplication>
#include <QSet>
#include <QTemporaryDir>

#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include <cstdio>
#include <memory>

#include "qmxbench.h"

namespace {
// Each workload is timed twice over identical data, once through the application's classes and
// once as hand-written code, so that every pair yields a ratio. MakeCollection builds the stations
// both sides start from; the removal benchmarks rebuild them for each iteration because removal
// uses them up, while the shapefile benchmarks write one collection out repeatedly. Names for
// type, group and county numbers come from a BenchState, which main creates before the run, after
// registering the GDAL drivers.
const int kStations = qmxbench::Size(20000, 2000);
const int kClassSize = qmxbench::Size(500, 50);
const int kRemoved = qmxbench::Size(1000, 100);

// Holds names for the numbers MakeCollection assigns: types 1 to 5, group 1 and county 3. The
// constructor installs the object itself and BM_PlainShapefile reads it through
// XWellsState::Current(), so it has to outlive the run.
class BenchState : public XWellsState
{
public:
    BenchState()
    {
        for (int c = 1; c <= 5; ++c)
            stationTypes.Add(QString::number(c), QStringLiteral("Type %1").arg(c));
        stationGroups.Add("1", "Upper Basin");
        countyNames.insert("3", "Sacramento, CA");
        Install(this);
    }
};

// No windows open, nothing to warn: the collection's own work only.
class QuietHost : public XSWStationSelectionHost
{
public:
    QObject* OpenWindow(XSWStationWindows::Viewer) override { return nullptr; }
    // Counted rather than shown; a count above zero fails the benchmark.
    void WarnUser(const QString&) override { ++warnings; }
    int warnings = 0;
};

// Class 1 holds the first kClassSize stations; the others share 2 to 5.
std::unique_ptr<ZSWStationData> MakeCollection()
{
    auto data = std::make_unique<ZSWStationData>();
    for (int i = 1; i <= kStations; ++i) {
        SWStationData s;
        s.SWStationID = i;
        // Lays the stations on a grid 1,000 columns wide, 10 units apart, so no two share a
        // position: station 2,345 lands in column 345, row 2.
        s.MapX = s.PickX = -13500000.0 + 10.0 * (i % 1000);
        s.MapY = s.PickY = 4600000.0 + 10.0 * (i / 1000);
        s.Latitude = 38.0 + i * 1e-5;
        s.Longitude = -121.0 - i * 1e-5;
        // Station 501 gets 2 + 501 % 4 = 3. The remainder runs from 0 to 3, so type 1 cannot occur
        // past the first kClassSize stations.
        s.StationTypeID = i <= kClassSize ? 1 : 2 + i % 4;
        s.StationGroupID = 1;
        s.CountyID = 3;
        s.IsShown = true;
        s.Name = QStringLiteral("Station %1").arg(i);
        data->stations.insert(QString::number(i), s);
        data->stationIDs << QString::number(i);
    }
    data->InvalidateClassIndex();
    return data;
}

// Every second ID counting down from the last: 20000, 19998 and so on to 18002 at full size. All
// lie above the class of 500, so the removal never lowers the selected count.
QStringList RemovedIds()
{
    QStringList ids;
    for (int i = 0; i < kRemoved; ++i)
        ids << QString::number(kStations - 2 * i);
    return ids;
}

void BM_OursSelectGroupAndRemove(benchmark::State& state)
{
    const QStringList removed = RemovedIds();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ZSWStationData> data = MakeCollection();
        QuietHost host;
        state.ResumeTiming();
        XSWStationSelection selection(*data, host);
        selection.SetClassSelected(1, true);
        data->RemoveStations(removed);
        benchmark::DoNotOptimize(data->GetShownCount() + data->GetSelectedCount());
        state.PauseTiming();
        // At full size this expects 500 stations selected and 19,000 left, so a fast but wrong run
        // cannot pass as a result.
        if (host.warnings || data->GetSelectedCount() != kClassSize || data->stations.size() != kStations - kRemoved)
            state.SkipWithError("the selection or the removal went wrong");
        data.reset();
        state.ResumeTiming();
    }
}

void BM_PlainSelectGroupAndRemove(benchmark::State& state)
{
    const QStringList removed = RemovedIds();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<ZSWStationData> data = MakeCollection();
        state.ResumeTiming();
        for (SWStationData& s : data->stations)
            if (s.StationTypeID == 1)
                s.IsSelected = true;
        // A hash set keeps the filtering of stationIDs linear; searching the removed list for each
        // ID would cost stations times removals.
        const QSet<QString> drop(removed.cbegin(), removed.cend());
        for (const QString& id : removed)
            data->stations.remove(id);
        QStringList kept;
        for (const QString& id : qAsConst(data->stationIDs))
            if (!drop.contains(id))
                kept << id;
        data->stationIDs = kept;
        int shown = 0, selected = 0;
        for (const SWStationData& s : qAsConst(data->stations)) {
            shown += s.IsShown ? 1 : 0;
            // The && binds before the ?:, so a selected station counts only while it is shown.
            selected += s.IsShown && s.IsSelected ? 1 : 0;
        }
        benchmark::DoNotOptimize(shown + selected);
        if (selected == 0 || kept.isEmpty()) {
            state.SkipWithError("nothing was selected or kept");
            break;
        }
        state.PauseTiming();
        // Freed while the clock is stopped, so tearing down the collection is not charged to the
        // loop.
        data.reset();
        state.ResumeTiming();
    }
}

void BM_OursShapefile(benchmark::State& state)
{
    std::unique_ptr<ZSWStationData> data = MakeCollection();
    QTemporaryDir dir;
    int n = 0;
    for (auto _ : state)
        if (!SWStationShapefileExport::Write(*data, dir.filePath(QStringLiteral("ours%1.shp").arg(n++)), QString()))
            state.SkipWithError("the shapefile was not written");
}

void BM_PlainShapefile(benchmark::State& state)
{
    std::unique_ptr<ZSWStationData> data = MakeCollection();
    const XWellsState& lists = XWellsState::Current();
    QTemporaryDir dir;
    // Found only because main has called GDALAllRegister; without that the lookup returns null.
    GDALDriver* driver = GetGDALDriverManager()->GetDriverByName("ESRI Shapefile");
    int n = 0;
    for (auto _ : state) {
        const QByteArray path = dir.filePath(QStringLiteral("plain%1.shp").arg(n++)).toUtf8();
        GDALDataset* set = driver->Create(path.constData(), 0, 0, 0, GDT_Unknown, nullptr);
        char** options = CSLSetNameValue(nullptr, "ENCODING", "UTF-8");
        OGRLayer* layer = set->CreateLayer("station", nullptr, wkbPoint, options);
        CSLDestroy(options);
        // The array order sets the field indexes used by SetField below. A width of 0 leaves the
        // driver's default for the two real fields.
        const struct {
            const char* name;
            OGRFieldType type;
            int width;
        } fields[] = {{"StationID", OFTString, 10}, {"Name", OFTString, 254}, {"Latitude", OFTReal, 0},
                      {"Longitude", OFTReal, 0},    {"Group", OFTString, 200}, {"Type", OFTString, 200},
                      {"County", OFTString, 100}};
        for (const auto& f : fields) {
            OGRFieldDefn defn(f.name, f.type);
            if (f.width > 0)
                defn.SetWidth(f.width);
            layer->CreateField(&defn);
        }
        for (const SWStationData& s : qAsConst(data->stations)) {
            if (!s.IsShown)
                continue;
            OGRFeature* feature = OGRFeature::CreateFeature(layer->GetLayerDefn());
            feature->SetField(0, QByteArray::number(s.SWStationID).constData());
            feature->SetField(1, s.Name.toUtf8().constData());
            feature->SetField(2, s.Latitude);
            feature->SetField(3, s.Longitude);
            feature->SetField(4, lists.stationGroups.idToName.value(QString::number(s.StationGroupID)).toUtf8().constData());
            feature->SetField(5, lists.stationTypes.idToName.value(QString::number(s.StationTypeID)).toUtf8().constData());
            feature->SetField(6, lists.countyNames.value(QString::number(s.CountyID)).toUtf8().constData());
            OGRPoint point(s.MapX, s.MapY);
            // SetGeometry copies the point, so a local one is enough; CreateFeature likewise
            // leaves the feature to be destroyed here.
            feature->SetGeometry(&point);
            const OGRErr written = layer->CreateFeature(feature);
            OGRFeature::DestroyFeature(feature);
            if (written != OGRERR_NONE)
                state.SkipWithError("a feature was not written");
        }
        // Closing flushes the files to disk, so it belongs inside the timed loop.
        GDALClose(set);
    }
}

BENCHMARK(BM_OursSelectGroupAndRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainSelectGroupAndRemove)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OursShapefile)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainShapefile)->Unit(benchmark::kMillisecond);
// The strings must match the registered benchmark names exactly. Because of the &&, the second
// pair is set up only if the first call returns true.
const bool g_pairs = qmxbench::ComparePair("BM_OursSelectGroupAndRemove", "BM_PlainSelectGroupAndRemove") &&
                     qmxbench::ComparePair("BM_OursShapefile", "BM_PlainShapefile");
} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    GDALAllRegister();
    BenchState lists;
    return qmxbench::Main(argc, argv);
}
