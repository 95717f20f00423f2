// The NWIS viewers' curves: 20 wells with three daily series of 45,000
// values each (2 wells in a smoke run) made into curves (samples built once
// per series, weeded at tolerance 2) and zoomed in and out ten times, each
// state drawn into a 1600 x 800 picture, against bare QwtPlotCurves of the
// same points drawn the same way. Goal: at most 1.3 times the bare curves;
// building grows linearly with the values.
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtimeseriesplot.h"
#include "data/xutility.h"
#include "layers/nwis/xnwisplot.h"
#include "layers/nwis/xnwisseriescurves.h"
#include "layers/nwis/xnwisviewer.h"
#include "layers/nwis/znwiswelldata.h"
#include "qmxtest.h"
#include "tree/xobjectitem.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <cmath>
#include <memory>

#include "nwisbenchcharts.h"
#include "qmxbench.h"

namespace {
const int kZooms = 10;
const int kSeriesPerSite = 3;

// The collection, the checks on the curve count and the counters all read the site count here, so
// they stay in step: 20 sites give 60 curves, a smoke run's 2 give 6.
int Sites()
{
    return qmxbench::Size(20, 2);
}

// At one value a day from 1900 this runs about 123 years, into 2023.
const int kValues = 45000;

// Takes over the data through the unique_ptr, so the pointer the benchmarks get from Data() is
// valid only while the Owner lives.
class Owner : public XObjectItem
{
public:
    explicit Owner(std::unique_ptr<ZNWISData> data) : XObjectItem(nullptr, QStringLiteral("Bench"))
    {
        SetData(std::move(data));
    }
};

// Daily levels from 1900 on with a seasonal swing and noise.
QSharedPointer<NWISTimeSeries> Series(int site, int statistic)
{
    // Must be built exactly as in Collection, which files the series under the same text. The LL
    // suffix is needed because the number does not fit in 32 bits.
    const QString id = QString::number(380000000000000LL + site);
    auto s = QSharedPointer<NWISTimeSeries>::create(id, QStringLiteral("Well"), QStringLiteral("72019"),
                                                    QStringLiteral("0000%1").arg(statistic), 0);
    s->Records.resize(kValues);
    // The seed is fixed, so each run charts the same values. Statistics run from 1 to 3, so a step
    // of 7 per site keeps the seeds apart: site 0 adds 1 to 3, site 1 adds 8 to 10.
    quint32 state = 20261217u + quint32(site * 7 + statistic);
    const QDateTime start(QDate(1900, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < kValues; ++i) {
        // Unsigned arithmetic wraps modulo 2^32, which the generator relies on; a signed type
        // would overflow.
        state = state * 1664525u + 1013904223u;
        NWISTimeSeriesRecord& r = s->Records[i];
        r.DateTime = start.addDays(i);
        // The top byte of the state gives noise from 0 to 2.55. For site 0, statistic 1 the base
        // is 20.4 and the swing 3 either way, so values lie between 17.4 and 25.95.
        r.Value = 20 + site + statistic * 0.4 + 3 * std::sin(i * 6.2831853 / 365.25) + double(state >> 24) * 0.01;
    }
    return s;
}

std::unique_ptr<Owner> Collection()
{
    auto data = std::make_unique<ZNWISWellData>();
    for (int site = 0; site < Sites(); ++site) {
        const QString id = QString::number(380000000000000LL + site);
        NWISSite s;
        s.SiteID = id;
        s.Selected = s.Visible = true;
        data->Sites.insert(id, s);
        // A site's series share one key, so the container has to keep duplicates; the curve count
        // checked after plotting depends on it.
        for (int statistic = 1; statistic <= kSeriesPerSite; ++statistic)
            data->Series.insert(id, Series(site, statistic));
    }
    data->ChartOptions.xRangeMode = 1;
    return std::make_unique<Owner>(std::move(data));
}

void BM_NWISCurvesBuildAndZoom(benchmark::State& state)
{
    const std::unique_ptr<Owner> owner = Collection();
    auto* data = static_cast<ZNWISData*>(owner->Data());
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        // The series outlive the viewer, which is new each round, so the flag is cleared to start
        // every round from the same state. qAsConst keeps the loop from detaching the container.
        for (const QSharedPointer<NWISTimeSeries>& s : qAsConst(data->Series))
            s->Plotted = false;
        XNWISViewer viewer(owner.get(), nullptr);
        auto* chart = new XNWISGWLPlot(viewer.ChartTabWidget, owner.get());
        viewer.plot = chart;
        XNWISSeriesCurves curves(&viewer, NWISDisplayUnits::Level);
        curves.PlotShownSites(false);
        curves.Rescale();
        // A round that drew fewer curves would look fast, so it fails instead. SkipWithError does
        // not leave the loop by itself, hence the return.
        if (viewer.curves.size() != Sites() * kSeriesPerSite) {
            state.SkipWithError("the viewer did not draw every series");
            return;
        }
        nwisbench::ZoomChart(chart, kZooms, &image);
        // Runs while the viewer still exists and inside the clock, so taking the curves down
        // counts towards the round.
        viewer.RemoveAllCurves();
    }
    state.counters["sites"] = Sites();
    state.counters["values per series"] = kValues;
}

void BM_BareCurvesBuildAndZoom(benchmark::State& state)
{
    const std::unique_ptr<Owner> owner = Collection();
    auto* data = static_cast<ZNWISData*>(owner->Data());
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        // The returned count is held to the same total as the viewer's, so both sides of the ratio
        // cover equally many series.
        if (nwisbench::DrawBareCurves(*data, kZooms, &image) != Sites() * kSeriesPerSite) {
            state.SkipWithError("the bare pass drew a different number of series");
            return;
        }
    }
    state.counters["sites"] = Sites();
}

// Building alone, to show it grows with the values.
void BM_NWISCurvesBuildOnly(benchmark::State& state)
{
    const std::unique_ptr<Owner> owner = Collection();
    auto* data = static_cast<ZNWISData*>(owner->Data());
    long long samples = 0;
    for (auto _ : state) {
        for (const QSharedPointer<NWISTimeSeries>& s : qAsConst(data->Series))
            s->Plotted = false;
        XNWISViewer viewer(owner.get(), nullptr);
        viewer.plot = new XNWISGWLPlot(viewer.ChartTabWidget, owner.get());
        XNWISSeriesCurves curves(&viewer, NWISDisplayUnits::Level);
        curves.PlotShownSites(false);
        // Reset each round, so that after the loop it holds one round's points and can be
        // multiplied by the iterations.
        samples = 0;
        for (const XPlotCurve* curve : qAsConst(viewer.curves))
            samples += curve->dataSize();
        viewer.RemoveAllCurves();
    }
    if (samples == 0)
        state.SkipWithError("no curve was built");
    state.SetItemsProcessed(state.iterations() * samples);
}

} // namespace

BENCHMARK(BM_NWISCurvesBuildAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareCurvesBuildAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
// Initialised before main runs, so the pair is registered by then. The iteration suffix is part of
// a benchmark's name and has to match the count given at registration above.
static const bool kPair = qmxbench::ComparePair("BM_NWISCurvesBuildAndZoom/" + qmxbench::IterationsName(3),
                                                "BM_BareCurvesBuildAndZoom/" + qmxbench::IterationsName(3));
BENCHMARK(BM_NWISCurvesBuildOnly)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));

int main(int argc, char** argv)
{
    // QApplication picks its platform plugin when constructed, so this has to come first. A
    // platform already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    return qmxbench::Main(argc, argv);
}
