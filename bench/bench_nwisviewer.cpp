// The NWIS level viewer given 500 selected wells at once (50 in a smoke
// run), 20 of them (2) holding 45,000 daily values each and the others a
// short series, opened, the sites added (rows, downloads answered from the
// stored series, curves) and zoomed in and out ten times, each state drawn
// into a 1600 x 800 picture; against bare QwtPlotCurves of the same points
// drawn the same way and a bare QTableWidget of the same 500 rows. Goal: at
// most 1.3 times the bare widgets; adding the sites grows linearly.
#include "charts/xplotcurve.h"
#include "charts/xscrollzoomer.h"
#include "charts/xtablewidget.h"
#include "charts/xtimeseriesplot.h"
#include "data/xsettings.h"
#include "data/xutility.h"
#include "layers/nwis/xnwisgwlviewerdialog.h"
#include "layers/nwis/znwiswelldata.h"
#include "qmxtest.h"
#include "tree/xobjectitem.h"

#include <qwt_plot_curve.h>
#include <qwt_plot_renderer.h>

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTableWidget>

#include <cmath>
#include <memory>

#include "nwisbenchcharts.h"
#include "qmxbench.h"

namespace {
const int kZooms = 10;
const int kValues = 45000;
const int kShortValues = 10;

int Sites()
{
    return qmxbench::Size(500, 50);
}

int LongSites()
{
    return qmxbench::Size(20, 2);
}

class Owner : public XObjectItem
{
public:
    explicit Owner(std::unique_ptr<ZNWISData> data) : XObjectItem(nullptr, QStringLiteral("Bench"))
    {
        SetData(std::move(data));
    }
};

QString SiteId(int site)
{
    return QString::number(380000000000000LL + site);
}

// Daily levels from 1900 on with a seasonal swing and noise.
QSharedPointer<NWISTimeSeries> Series(int site, int values)
{
    auto s = QSharedPointer<NWISTimeSeries>::create(SiteId(site), QStringLiteral("Well"), QStringLiteral("72019"),
                                                    QStringLiteral("00003"), NWISTimeSeries::DailyValues);
    s->Records.resize(values);
    quint32 state = 20261218u + quint32(site);
    const QDateTime start(QDate(1900, 1, 1), QTime(0, 0));
    for (int i = 0; i < values; ++i) {
        state = state * 1664525u + 1013904223u;
        NWISTimeSeriesRecord& r = s->Records[i];
        r.DateTime = start.addDays(i);
        r.Value = 20 + site * 0.01 + 3 * std::sin(i * 6.2831853 / 365.25) + double(state >> 24) * 0.01;
    }
    return s;
}

// sites wells, all selected, each with its series stored, so that the
// viewer's download is answered at once.
std::unique_ptr<Owner> Collection(int sites)
{
    auto data = std::make_unique<ZNWISWellData>();
    data->ChartOptions.xRangeMode = 1;
    // Daily values only: nothing is left to ask of NWIS.
    data->ChartOptions.displayWellProfile = false;
    for (int site = 0; site < sites; ++site) {
        NWISSite s;
        s.SiteID = SiteId(site);
        s.SiteName = QStringLiteral("Well %1").arg(site);
        s.Latitude = 38 + site * 0.001;
        s.Longitude = -121 - site * 0.001;
        s.Selected = s.Visible = true;
        data->Sites.insert(s.SiteID, s);
        data->Series.insert(s.SiteID, Series(site, site < LongSites() ? kValues : kShortValues));
    }
    return std::make_unique<Owner>(std::move(data));
}

void ResetPlotted(ZNWISData* data)
{
    for (const QSharedPointer<NWISTimeSeries>& s : qAsConst(data->Series))
        s->Plotted = false;
}

void BM_NWISViewerOpenAndZoom(benchmark::State& state)
{
    const std::unique_ptr<Owner> owner = Collection(Sites());
    auto* data = static_cast<ZNWISData*>(owner->Data());
    const QStringList ids = data->Sites.keys();
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        ResetPlotted(data);
        XNWISGWLViewerDialog viewer(owner.get(), nullptr);
        viewer.AddSites(ids);
        if (viewer.curves.size() != Sites() || viewer.pControlTable->rowCount() != Sites()) {
            state.SkipWithError("the viewer did not list and draw every site");
            return;
        }
        nwisbench::ZoomChart(viewer.plot, kZooms, &image);
    }
    state.counters["sites"] = Sites();
}

void BM_BareWidgetsOpenAndZoom(benchmark::State& state)
{
    const std::unique_ptr<Owner> owner = Collection(Sites());
    auto* data = static_cast<ZNWISData*>(owner->Data());
    QImage image(1600, 800, QImage::Format_ARGB32);
    for (auto _ : state) {
        QTableWidget table(0, 8);
        for (const NWISSite& site : qAsConst(data->Sites)) {
            const int row = table.rowCount();
            table.insertRow(row);
            auto* on = new QTableWidgetItem;
            on->setCheckState(Qt::Checked);
            table.setItem(row, 0, on);
            table.setItem(row, 2, new QTableWidgetItem(QStringLiteral("0")));
            table.setItem(row, 4, new QTableWidgetItem(site.SiteID));
            table.setItem(row, 5, new QTableWidgetItem(site.SiteName));
            table.setItem(row, 6, new QTableWidgetItem(QString::number(site.Longitude, 'f', 6)));
            table.setItem(row, 7, new QTableWidgetItem(QString::number(site.Latitude, 'f', 6)));
        }
        if (nwisbench::DrawBareCurves(*data, kZooms, &image) != Sites() || table.rowCount() != Sites()) {
            state.SkipWithError("the bare pass drew a different number of sites");
            return;
        }
    }
    state.counters["sites"] = Sites();
}

// Adding the sites alone (rows, downloads answered, curves), for a growing
// number of them, to show it grows linearly.
void BM_NWISViewerAddSites(benchmark::State& state)
{
    const int sites = int(state.range(0));
    const std::unique_ptr<Owner> owner = Collection(sites);
    auto* data = static_cast<ZNWISData*>(owner->Data());
    const QStringList ids = data->Sites.keys();
    for (auto _ : state) {
        ResetPlotted(data);
        XNWISGWLViewerDialog viewer(owner.get(), nullptr);
        viewer.AddSites(ids);
        if (viewer.pControlTable->rowCount() != sites) {
            state.SkipWithError("the viewer did not list every site");
            return;
        }
    }
    state.SetItemsProcessed(state.iterations() * sites);
}

} // namespace

BENCHMARK(BM_NWISViewerOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
BENCHMARK(BM_BareWidgetsOpenAndZoom)->Unit(benchmark::kMillisecond)->Iterations(qmxbench::Iterations(3));
static const bool kPair = qmxbench::ComparePair("BM_NWISViewerOpenAndZoom/" + qmxbench::IterationsName(3),
                                                "BM_BareWidgetsOpenAndZoom/" + qmxbench::IterationsName(3));
BENCHMARK(BM_NWISViewerAddSites)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(qmxbench::Iterations(3))
    ->Arg(qmxbench::Size(125, 25))
    ->Arg(qmxbench::Size(250, 50))
    ->Arg(qmxbench::Size(500, 100));

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qmxtest::PrepareEnvironment(true);
    QApplication app(argc, argv);
    // Nothing leaves this computer, whatever a site still asks.
    XSettings::SetValue(QStringLiteral("NWIS/WaterServicesAddress"), QStringLiteral("http://127.0.0.1:9"));
    return qmxbench::Main(argc, argv);
}
