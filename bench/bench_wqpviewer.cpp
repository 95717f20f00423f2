// The Portal's sample-result viewer over 200 selected sites (20 in a smoke
// run) holding 2,000 cached results each in 10 characteristics (two units
// each): the lists rebuilt as at the end of a download run and the curves
// of one characteristic drawn, then zoomed in and out ten times, each state
// drawn into a 1600 x 800 picture; against a plain pass collecting the
// distinct characteristics and units and bare QwtPlotCurves of the same
// points drawn and zoomed the same way. Goal: at most 1.5 times the plain
// work; the list rebuild grows linearly with the cached results.
#include "charts/xplotcurve.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/wqp/nwqmclookup.h"
#include "layers/wqp/xnwqmcsitefolder.h"
#include "layers/wqp/xnwqmcsiteitem.h"
#include "layers/wqp/xnwqmcviewerdialog.h"
#include "layers/wqp/xwqpstate.h"
#include "layers/wqp/znwqmcdata.h"
#include "map/xcanvas3d.h"
#include "qmxtest.h"
#include "qmxtreetest.h"
#include "tree/xobjectlist.h"

#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QSet>

#include <memory>

#include "qmxbench.h"
#include "qmxbenchcharts.h"
#include "qmxbenchmap.h"

namespace {
const int kZooms = 10;
const int kResults = 2000;
const int kCharacteristics = 10;

int Sites()
{
    return qmxbench::Size(200, 20);
}

QString Characteristic(int c)
{
    return QStringLiteral("Characteristic %1").arg(c);
}

QString Unit(int i)
{
    return i % 2 ? QStringLiteral("mg/L") : QStringLiteral("mg/l");
}

// The layer's state with the Portal's site types.
class State : public XWQPState
{
public:
    State() : m_lookup(nullptr, false)
    {
        m_lookup.siteTypeCodes = QStringList{QStringLiteral("Well"), QStringLiteral("All others")};
        m_lookup.BuildSiteTypeColors();
        lookup = &m_lookup;
        XWQPState::Install(this);
    }
    ~State() override { XWQPState::Install(nullptr); }
    NWQMCLookup m_lookup;
};

// A collection of sites, all selected, each with its results cached: the
// characteristics in turn, a unit of two by turns, a week apart from 1980.
struct Collection
{
    explicit Collection(int sites)
    {
        folder = qobject_cast<XNWQMCSiteFolder*>(list.Folder(XObjectList::NWQMCSiteFolderRow));
        auto* data = new ZNWQMCData;
        quint32 seed = 20261218u;
        for (int i = 0; i < sites; ++i) {
            NWQMCSite site;
            site.siteId = QStringLiteral("BENCH-%1").arg(i, 5, 10, QLatin1Char('0'));
            site.siteName = QStringLiteral("Site %1").arg(i);
            site.siteType = QStringLiteral("Well");
            site.latitude = 38 + i * 0.001;
            site.longitude = -121 - i * 0.001;
            site.selected = true;
            data->sites.insert(site.siteId, site);
            auto series = QSharedPointer<NWQMCTimeSeries>::create();
            series->siteId = site.siteId;
            series->records.reserve(kResults);
            const QDate start(1980, 1, 1);
            for (int r = 0; r < kResults; ++r) {
                seed = seed * 1664525u + 1013904223u;
                NWQMCTimeSeriesRecord record;
                record.sampleDate = start.addDays(7 * r);
                record.sampleTime = QTime(12, 0);
                record.seconds = XUtility::DateAndTimeToSeconds(record.sampleDate, record.sampleTime);
                record.value = 5 + (seed >> 24) * 0.05;
                record.characteristicName = Characteristic(r % kCharacteristics);
                record.unitCode = Unit(r / kCharacteristics);
                series->records << record;
            }
            data->resultCache.insert(site.siteId, series);
        }
        data->presentSiteTypes << 0;
        data->viewerChartOptions.xRangeMode = 1;
        item = new XNWQMCSiteItem(folder, data, QStringLiteral("Bench"));
        viewer = std::make_unique<XNWQMCViewerDialog>(item, nullptr);
        viewer->FillControlTable();
    }
    ~Collection() { viewer.reset(); }

    qmxtest::RecordingTreeState tree;
    XObjectList list;
    XNWQMCSiteFolder* folder = nullptr;
    XNWQMCSiteItem* item = nullptr;
    std::unique_ptr<XNWQMCViewerDialog> viewer;
};

void BM_OursListsCurvesAndZooms(benchmark::State& state)
{
    State portal;
    Collection c(Sites());
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        c.viewer->AllDataReceived();
        if (c.viewer->cbProperty->count() != kCharacteristics || c.viewer->cbUnit->count() != 2
            || c.viewer->curves.size() != Sites()) {
            state.SkipWithError("the viewer did not list every characteristic and draw every site");
            return;
        }
        qmxbench::ZoomChart(c.viewer->plot, kZooms, &image);
    }
    state.counters["sites"] = Sites();
}

void BM_PlainListsCurvesAndZooms(benchmark::State& state)
{
    State portal;
    Collection c(Sites());
    const ZNWQMCData& data = *c.item->SiteData();
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        QSet<QString> names;
        for (const QSharedPointer<NWQMCTimeSeries>& s : data.resultCache)
            for (const NWQMCTimeSeriesRecord& r : s->records)
                names.insert(r.characteristicName);
        QStringList sorted(names.cbegin(), names.cend());
        std::sort(sorted.begin(), sorted.end());
        const QString name = sorted.value(0);
        QSet<QString> units;
        for (const QSharedPointer<NWQMCTimeSeries>& s : data.resultCache)
            for (const NWQMCTimeSeriesRecord& r : s->records)
                if (r.characteristicName == name)
                    units.insert(r.unitCode);
        QStringList unitList(units.cbegin(), units.cend());
        std::sort(unitList.begin(), unitList.end());
        const QString unit = unitList.value(0);
        QList<QVector<QPointF>> series;
        for (auto it = data.sites.cbegin(); it != data.sites.cend(); ++it) {
            QVector<QPointF> points;
            for (const NWQMCTimeSeriesRecord& r : data.resultCache.value(it.key())->records)
                if (r.characteristicName == name && r.unitCode == unit)
                    points << QPointF(r.seconds, r.value);
            series << points;
        }
        if (sorted.size() != kCharacteristics || unitList.size() != 2
            || qmxbench::DrawBareCurves(series, kZooms, &image) != Sites()) {
            state.SkipWithError("the plain pass found other lists or drew a different number of sites");
            return;
        }
    }
    state.counters["sites"] = Sites();
}

// The list rebuild with its curves alone, for a growing number of sites, to
// show it grows linearly in the cached results.
void BM_OursListRebuild(benchmark::State& state)
{
    State portal;
    const int sites = int(state.range(0));
    Collection c(sites);
    for (auto _ : state) {
        c.viewer->AllDataReceived();
        if (c.viewer->curves.size() != sites) {
            state.SkipWithError("the viewer did not draw every site");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * sites * kResults);
}

} // namespace

BENCHMARK(BM_OursListsCurvesAndZooms)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_PlainListsCurvesAndZooms)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kPair = qmxbench::ComparePair("BM_OursListsCurvesAndZooms/" + qmxbench::IterationsName(3),
                                                "BM_PlainListsCurvesAndZooms/" + qmxbench::IterationsName(3));
BENCHMARK(BM_OursListRebuild)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->Arg(qmxbench::Size(50, 5))
    ->Arg(qmxbench::Size(100, 10))
    ->Arg(qmxbench::Size(200, 20));

int main(int argc, char** argv)
{
    XCanvas3D::PrepareSurfaceFormat();
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    // Nothing leaves this computer, whatever a site still asks.
    XSettings::SetValue(QStringLiteral("WQP/Address"), QStringLiteral("http://127.0.0.1:9"));
    XNWQMCSiteFolder::Register();
    std::unique_ptr<XCanvas3D> canvas = qmxbench::ShownCanvas();
    if (!canvas)
        return 1;
    return qmxbench::Main(argc, argv);
}
