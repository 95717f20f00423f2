// A GeoTracker monitoring-well layer of 20,000 wells (2,000 in a smoke run)
// in the object tree with its two viewers open (stand-ins that count the
// calls they get): 500 wells selected in a box and 1,000 wells removed from
// the layer, through the layer's own selection and removal steps, against a
// plain loop over the well map setting the same flags and erasing the same
// records; and one radius selection over every well (the haversine distance
// of each from the centre, the wells strictly inside selected), against a
// plain loop computing the same distances and setting the same flags. The
// radius command's circle, a fixed four seconds of fading by design, is not
// timed. Each at a quarter, half and all of the wells, in one run; the
// ratios are printed. Goal: at most 2 times the plain loops, linear in wells.
#include "data/xutility.h"
#include "layers/geotracker/xgeotrackerstate.h"
#include "layers/geotracker/xgtwellfolder.h"
#include "layers/geotracker/xgtwellitem.h"
#include "layers/geotracker/zgtwells.h"
#include "map/xutility_map.h"
#include "tree/xobjectlist.h"

#include <QApplication>
#include <QStringList>
#include <QWidget>

#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "qmxbench.h"

namespace {
const int kWells = qmxbench::Size(20000, 2000);
const int kBoxWells = qmxbench::Size(500, 50);
const int kRemoved = qmxbench::Size(1000, 100);
// The wells on a grid of this many columns, 0.001 degrees apart.
constexpr int kColumns = 200;
constexpr double kWest = -121.5, kSouth = 38.5, kStep = 0.001;
constexpr double kRadiusMetres = 1000.0;
constexpr double kEarthRadius = 6378137.0;

// A viewer stand-in: the calls the layer makes, counted.
class CountingViewer : public QWidget
{
    Q_OBJECT
public:
    explicit CountingViewer(QWidget* parent) : QWidget(parent) {}
    int calls = 0;

signals:
    void dialogClosed();

public slots:
    void AddWell(QString) { ++calls; }
    void AddWells(QStringList) { ++calls; }
    void RemoveWells(QStringList, bool) { ++calls; }
    void RemoveWellList(QStringList, bool) { ++calls; }
    void RemoveWells(QStringList) { ++calls; }
    void RemoveWellsFromView(QStringList) { ++calls; }
    void SetAxisScales() { ++calls; }
    void UpdateAxisScales() { ++calls; }
    void RefreshPlot() { ++calls; }
    void RefreshChart() { ++calls; }
    void RescaleAndRefresh() { ++calls; }
    void UpdateAnalyteList() { ++calls; }
    void UpdateUnitList() { ++calls; }
    void ClearDataTable() { ++calls; }
};

// n wells, keys in grid order.
const QMap<QString, GTWellRecord>& Wells(int n)
{
    static std::map<int, QMap<QString, GTWellRecord>> sets;
    QMap<QString, GTWellRecord>& wells = sets[n];
    if (wells.isEmpty()) {
        for (int i = 0; i < n; ++i) {
            GTWellRecord w;
            w.WellID = 3000000 + i;
            w.Longitude = kWest + (i % kColumns) * kStep;
            w.Latitude = kSouth + (i / kColumns) * kStep;
            double x = 0, y = 0;
            XUtility::GeodeticToMap(w.Latitude, w.Longitude, QStringLiteral("WGE"), x, y, QStringLiteral("WGE"));
            w.X = w.MapX = x;
            w.Y = w.MapY = y;
            w.WellName = QStringLiteral("MW-%1").arg(i);
            w.GlobalID = QStringLiteral("T%1").arg(i / 3);
            wells.insert(w.Key(), w);
        }
    }
    return wells;
}

// The box over the first kBoxWells wells of the grid's lower left corner
// (rows of at most 20 wells, up the columns), in map units.
struct Box
{
    double x0, x1, y0, y1;
};

Box BoxOf(const QMap<QString, GTWellRecord>& wells)
{
    const int rows = std::min(20, int(wells.size()) / kColumns);
    const int columns = kBoxWells / rows;
    const GTWellRecord& low = wells[QString::number(3000000)];
    const GTWellRecord& high = wells[QString::number(3000000 + (rows - 1) * kColumns + columns - 1)];
    return {low.X, high.X, low.Y, high.Y};
}

// Every kth well's key, kRemoved of them.
QStringList RemovedKeys(const QMap<QString, GTWellRecord>& wells)
{
    QStringList keys;
    const int step = std::max(1, int(wells.size()) / kRemoved);
    int i = 0;
    for (auto it = wells.constBegin(); it != wells.constEnd() && keys.size() < kRemoved; ++it, ++i)
        if (i % step == 0)
            keys << it.key();
    return keys;
}

// The centre of the radius: the middle well's place.
GTWellRecord Centre(const QMap<QString, GTWellRecord>& wells)
{
    return wells.value(QString::number(3000000 + int(wells.size()) / 2 + kColumns / 2));
}

// The layer in a tree of its own, restored from wells already at hand, with
// both viewers open.
struct Layer
{
    std::unique_ptr<XObjectList> list;
    XGTWellItem* item = nullptr;
    CountingViewer* level = nullptr;
    CountingViewer* quality = nullptr;

    explicit Layer(int n)
    {
        list = std::make_unique<XObjectList>();
        XFolder* folder = list->Folder(XObjectList::GTWellFolderRow);
        auto* data = new ZGTWells;
        data->showProgress = false;
        data->Wells = Wells(n);
        data->loaded = true;
        item = new XGTWellItem(folder, data, QStringLiteral("Collection"), true);
        item->DisplayWaterLevel();
        item->DisplayWaterQuality();
        level = qobject_cast<CountingViewer*>(item->SiteWindow(XGTWellItem::LevelViewer));
        quality = qobject_cast<CountingViewer*>(item->SiteWindow(XGTWellItem::QualityViewer));
    }
    bool Ready() const { return item && item->Wells() && level && quality; }
    // The wells as at the start, copied out before the clock runs again.
    void Reset(int n)
    {
        item->Wells()->Wells = Wells(n);
        item->Wells()->Wells.detach();
        level->calls = quality->calls = 0;
    }
};

void BM_OursBoxAndRemove(benchmark::State& state)
{
    const int n = int(state.range(0));
    Layer layer(n);
    if (!layer.Ready()) {
        state.SkipWithError("the layer or its viewers were not made");
        return;
    }
    const Box box = BoxOf(Wells(n));
    const QStringList removed = RemovedKeys(Wells(n));
    int selected = 0, left = 0, calls = 0;
    for (auto _ : state) {
        state.PauseTiming();
        layer.Reset(n);
        state.ResumeTiming();
        layer.item->SelectInRectangle(box.x0, box.x1, box.y0, box.y1);
        selected = layer.item->Wells()->SelectedWells();
        layer.item->RemoveWellList(removed, true, true);
        left = layer.item->Wells()->Wells.size();
        calls = layer.level->calls + layer.quality->calls;
    }
    if (selected != kBoxWells)
        state.SkipWithError("the box selected another number of wells");
    else if (left != n - removed.size())
        state.SkipWithError("the removal left another number of wells");
    else if (calls == 0)
        state.SkipWithError("the viewers were told nothing");
    state.counters["viewer calls"] = calls;
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_PlainBoxAndRemove(benchmark::State& state)
{
    const int n = int(state.range(0));
    QMap<QString, GTWellRecord> wells;
    const Box box = BoxOf(Wells(n));
    const QStringList removed = RemovedKeys(Wells(n));
    const int cap = XGeoTrackerState::Current().SelectionCap();
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wells = Wells(n);
        wells.detach();
        state.ResumeTiming();
        QStringList keys;
        int count = 0;
        for (auto it = wells.begin(); it != wells.end(); ++it) {
            count += it->Selected ? 1 : 0;
            if (!it->Selected && it->X >= box.x0 && it->X <= box.x1 && it->Y >= box.y0 && it->Y <= box.y1)
                keys << it.key();
        }
        if (count + keys.size() <= cap)
            for (const QString& key : qAsConst(keys))
                wells[key].Selected = true;
        selected = keys.size();
        for (const QString& key : removed)
            wells.remove(key);
    }
    if (selected != kBoxWells || wells.size() != n - removed.size())
        state.SkipWithError("the plain loop selected or removed another number of wells");
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_OursRadius(benchmark::State& state)
{
    const int n = int(state.range(0));
    Layer layer(n);
    if (!layer.Ready()) {
        state.SkipWithError("the layer or its viewers were not made");
        return;
    }
    const GTWellRecord centre = Centre(Wells(n));
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        layer.Reset(n);
        state.ResumeTiming();
        bool centred = false;
        int already = 0;
        const QStringList keys =
            layer.item->WellsWithinRadius(centre.X, centre.Y, kRadiusMetres, &centred, &already);
        ZGTWells* data = layer.item->Wells();
        if (centred && already + keys.size() <= XGeoTrackerState::Current().SelectionCap())
            for (const QString& key : keys)
                data->SetFeatureSelected(key, true);
        selected = keys.size();
    }
    if (selected != layer.item->Wells()->SelectedWells())
        state.SkipWithError("the radius's wells were not all selected");
    if (selected < 2)
        state.SkipWithError("the radius selected fewer than two wells");
    state.counters["selected"] = selected;
    state.SetItemsProcessed(state.iterations() * n);
}

double Haversine(double lat1, double lon1, double lat2, double lon2)
{
    const double rad = M_PI / 180.0;
    const double p1 = lat1 * rad, p2 = lat2 * rad;
    const double dl = (lon2 - lon1) * rad;
    const double h = std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2) + std::pow(std::sin((p2 - p1) / 2), 2);
    return 2 * std::atan2(std::sqrt(h), std::sqrt(1 - h)) * kEarthRadius;
}

void BM_PlainRadius(benchmark::State& state)
{
    const int n = int(state.range(0));
    QMap<QString, GTWellRecord> wells;
    const GTWellRecord centre = Centre(Wells(n));
    const int cap = XGeoTrackerState::Current().SelectionCap();
    int selected = 0;
    for (auto _ : state) {
        state.PauseTiming();
        wells = Wells(n);
        wells.detach();
        state.ResumeTiming();
        double latitude = 0, longitude = 0;
        XUtility::MapToGeodetic(centre.X, centre.Y, QStringLiteral("WGE"), latitude, longitude,
                                QStringLiteral("WGE"));
        std::vector<GTWellRecord*> inside;
        int count = 0;
        for (auto it = wells.begin(); it != wells.end(); ++it) {
            count += it->Selected ? 1 : 0;
            if (!it->Selected && Haversine(latitude, longitude, it->Latitude, it->Longitude) < kRadiusMetres)
                inside.push_back(&*it);
        }
        if (count + int(inside.size()) <= cap)
            for (GTWellRecord* w : inside)
                w->Selected = true;
        selected = int(inside.size());
    }
    if (selected < 2)
        state.SkipWithError("the radius selected fewer than two wells");
    state.counters["selected"] = selected;
    state.SetItemsProcessed(state.iterations() * n);
}

// A quarter, half and all of the wells in a full run (the box needs a grid
// of at least 20 rows to hold its wells); all of them in a smoke run.
void Sizes(benchmark::internal::Benchmark* b)
{
    if (!qmxbench::Smoke())
        b->Arg(kWells / 4)->Arg(kWells / 2);
    b->Arg(kWells)->Unit(benchmark::kMillisecond);
}
BENCHMARK(BM_OursBoxAndRemove)->Apply(Sizes);
BENCHMARK(BM_PlainBoxAndRemove)->Apply(Sizes);
BENCHMARK(BM_OursRadius)->Apply(Sizes);
BENCHMARK(BM_PlainRadius)->Apply(Sizes);

bool ComparePairs()
{
    std::vector<int> sizes{kWells};
    if (!qmxbench::Smoke())
        sizes = {kWells / 4, kWells / 2, kWells};
    for (int n : sizes) {
        const std::string size = "/" + std::to_string(n);
        qmxbench::ComparePair("BM_OursBoxAndRemove" + size, "BM_PlainBoxAndRemove" + size);
        qmxbench::ComparePair("BM_OursRadius" + size, "BM_PlainRadius" + size);
    }
    return true;
}
const bool g_pairs = ComparePairs();
} // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    XGTWellFolder::Register();
    for (int kind : {XGTWellItem::LevelViewer, XGTWellItem::QualityViewer})
        XGTWellItem::Registry().viewers[kind] = [](QWidget* parent, XGTWellItem*, Qt::WindowFlags flags) {
            auto* viewer = new CountingViewer(parent);
            viewer->setWindowFlags(flags);
            return viewer;
        };
    return qmxbench::Main(argc, argv);
}

#include "bench_gtselection.moc"
